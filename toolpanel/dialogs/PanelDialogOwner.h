#pragma once

// What the tool panel's dialogs need of the library around them: the
// catalogue, the panel window their requests go to, the host's notice of an
// opened dialog and the caption height of the small skinned dialogs. The
// panel gives itself; tests give a plain window.
//
// The dialogs call it on their own (user-interface) thread only, except
// where a member says otherwise.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace toolpanel {

class ToolCatalogue;

class PanelDialogOwner {
public:
    virtual ~PanelDialogOwner() = default;

    // Thread-safe.
    virtual ToolCatalogue& Catalogue() = 0;
    // The panel's window; null without a panel (a post to it then reaches
    // the thread's own queue, where nothing acts on it). Thread-safe.
    virtual HWND PanelWindow() const = 0;
    // Host notification 7 with the dialog's window.
    virtual void NotifyDialogOpened(HWND dialog) = 0;
    virtual int PromptCaptionHeight() const = 0;
    // The host name (with its port, when it has one) of the tools web site,
    // whose pages the share dialog names.
    virtual CString ToolsSiteHost() const = 0;
};

} // namespace toolpanel
