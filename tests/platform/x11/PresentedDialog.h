#pragma once

// A skinned dialog for the presenter's tests: round corners (so the X
// window has a shape), a caption band to drag, a sizing frame, an edit, a
// button and a link with the hand cursor; it records the commands and
// system commands that reach it.

#include "skin/controls/Hyperlink.h"
#include "skin/controls/SkinDialog.h"

#include <vector>

namespace testsupport {

constexpr UINT kPresentedDialog = 300;
constexpr int kEditId = 201;
constexpr int kButtonId = 202;
constexpr int kLinkId = 203;

class PresentedDialog : public CSkinDialog {
public:
    PresentedDialog();
    // Makes, shows and paints the dialog at `origin`.
    bool Open(POINT origin = { 100, 100 });

    std::vector<WPARAM> Commands() const { return m_commands; }
    std::vector<WPARAM> SystemCommands() const { return m_systemCommands; }
    int Cancels() const { return m_cancels; }
    // How many times `message` reached the dialog.
    int Count(UINT message) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CHyperlink m_link;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { ++m_cancels; }

private:
    std::vector<UINT> m_messages;
    std::vector<WPARAM> m_commands;
    std::vector<WPARAM> m_systemCommands;
    int m_cancels = 0;
};

} // namespace testsupport
