/*
 * Builds a skinned test dialog from template kPresentedDialog. The constructor lays out its skin,
 * and Open creates it as a modeless window, moves it and pumps until idle. OnInitDialog hooks the
 * link control, and WindowProc logs each message, command and system command before the base class
 * handles it.
 */
#include "tests/platform/x11/PresentedDialog.h"

#include "platform/base/CodePage.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"

#include <algorithm>

namespace testsupport {

PresentedDialog::PresentedDialog()
    : CSkinDialog(kPresentedDialog, nullptr)
{
    SetCaptionHeight(24);
    SetRoundCorners(10, 10, 10, 10);
    AddPieceFromResource(10, CString("PNG"), -1, TRUE, RECT { 0, 0, 0, 0 }, 1, 0);
    AddPieceFromResource(11, CString("PNG"), -1, FALSE, RECT { 0, 0, 300, 24 }, 1, 0);
    AddImage(17, CString("PNG"), 6, 30, 0);
    // "Presented"
    AddText(CString(GBK("呈现")), CString(GBK("宋体")), 0xFFFFFFFF, 8, 4, 10, TRUE);
}

bool PresentedDialog::Open(POINT origin)
{
    if (!Create(kPresentedDialog, nullptr))
        return false;
    ::SetWindowPos(m_hWnd, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
    platform::window::automation::PumpUntilIdle();
    return true;
}

BOOL PresentedDialog::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_link.SubclassDlgItem(kLinkId, this);
    m_link.SetHoverCursor(LoadCursor(nullptr, IDC_HAND));
    return TRUE;
}

int PresentedDialog::Count(UINT message) const
{
    return static_cast<int>(std::count(m_messages.begin(), m_messages.end(), message));
}

LRESULT PresentedDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_messages.push_back(message);
    if (message == WM_COMMAND)
        m_commands.push_back(wParam);
    if (message == WM_SYSCOMMAND)
        m_systemCommands.push_back(wParam & 0xFFF0);
    return CSkinDialog::WindowProc(message, wParam, lParam);
}

} // namespace testsupport
