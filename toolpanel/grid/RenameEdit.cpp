/*
 * Edits an item's name in place. Enter, losing the focus and deactivation all go through Commit.
 * Commit tells the parent with the registered rename message, then hides the edit. OnChar widens
 * the control before each typed character reaches it.
 */
#include "toolpanel/grid/RenameEdit.h"

#include "platform/base/CodePage.h"
#include "platform/window/core/Messaging.h"

namespace {

// Pixels the edit gives each byte of its text.
constexpr int kPixelsPerByte = 6;

} // namespace

UINT RenameItemMessage()
{
    // Registered once, on the first call; every caller gets the same id for the same name.
    static const UINT message = RegisterWindowMessage("__MessageForRenameItemFromEditToListCtrl__");
    return message;
}

BEGIN_MESSAGE_MAP(CRenameEdit, CEdit)
ON_WM_CHAR()
ON_WM_ACTIVATE()
ON_WM_KILLFOCUS()
ON_WM_CREATE()
END_MESSAGE_MAP()

CRenameEdit::CRenameEdit()
{
    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, FF_SWISS, GBK("宋体"));
}

CRenameEdit::~CRenameEdit() = default;

int CRenameEdit::OnCreate(LPCREATESTRUCT)
{
    // The edit window must exist before SetFont; returning -1 makes the creation fail.
    if (Default() == -1)
        return -1;
    SetFont(&m_font, TRUE);
    return 0;
}

void CRenameEdit::Commit()
{
    ::SendMessage(::GetParent(m_hWnd), RenameItemMessage(), 0, 0);
    ShowWindow(SW_HIDE);
}

BOOL CRenameEdit::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
        Commit();
    return CEdit::PreTranslateMessage(message);
}

void CRenameEdit::OnKillFocus(CWnd*)
{
    // The default handling runs first, then the commit.
    Default();
    Commit();
}

void CRenameEdit::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
    Commit();
}

void CRenameEdit::OnChar(UINT, UINT, UINT)
{
    // The text measured is the text before this character; every character
    // counts, Backspace too.
    int needed = GetWindowTextLength() * kPixelsPerByte;
    CRect client;
    GetClientRect(&client);
    if (needed > client.Width() || needed > m_minWidth) {
        CRect frame;
        GetWindowRect(&frame);
        int height = frame.Height();
        CPoint place = frame.TopLeft();
        ::ScreenToClient(::GetParent(m_hWnd), &place);
        // For example, 15 bytes need 90 pixels; an 80-pixel client area makes the edit 90 pixels
        // wide at the same place and height.
        MoveWindow(place.x, place.y, needed, height);
    }
    Default();
}
