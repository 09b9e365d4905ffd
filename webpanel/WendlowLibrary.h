#pragma once

// The browser panel library's process-wide state: the module folder (taken
// by the application's start, WendlowApp.h), where notifications go, the
// window mover the host shares, the page-script object, the container
// manager and the one panel. Made when first used and never destroyed (the
// mover and the page-script object live until the library unloads, as the
// host may still hold the mover's address). On the host's user-interface
// thread.

#include "platform/base/CString.h"
#include "webpanel/CustomControlSite.h"
#include "webpanel/ExternalDispatch.h"
#include "webpanel/WindowMover.h"

#include <memory>

class CWendlowDlg;

struct WendlowLibrary {
    CString moduleFolder;
    HostNotification host;
    CWindowMover mover;
    std::unique_ptr<CExternalDispatch> external;
    std::unique_ptr<CWendlowOccManager> manager;
    CWendlowDlg* panel = nullptr;
};

WendlowLibrary& Wendlow();

// Posts the host notification (nothing before SetWendlowMsg).
void NotifyHost(WPARAM code, LPARAM value);

// The panel's search result message.
constexpr UINT WM_SEARCH_RESULT = WM_USER + 2001;
