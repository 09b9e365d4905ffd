/*
 * Sets up a main dialog's system menu and icons, and paints the icon while the window is
 * minimised.
 */
#include "skin/controls/DialogIcon.h"

#include "platform/base/CString.h"
#include "platform/framework/core/CWnd.h"
#include "platform/framework/gdi/CDC.h"
#include "platform/framework/menus/CMenu.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/menus/Menu.h"

namespace {

constexpr UINT kAboutCommand = 0x10;

} // namespace

void AddAboutItem(CWnd& dialog, UINT textId)
{
    CString text;
    text.LoadString(textId);
    CMenu* systemMenu = dialog.GetSystemMenu(FALSE);
    // The string is loaded first so that an empty or missing text adds neither the separator nor
    // the item.
    if (systemMenu == nullptr || text.IsEmpty())
        return;
    systemMenu->AppendMenu(MF_SEPARATOR);
    systemMenu->AppendMenu(MF_STRING, kAboutCommand, text);
}

void SetDialogIcon(CWnd& dialog, HICON icon)
{
    dialog.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    dialog.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

BOOL PaintMinimisedIcon(CWnd& dialog, HICON icon)
{
    if (!dialog.IsIconic())
        return FALSE;
    CPaintDC dc(&dialog);
    // The icon background is erased through the paint DC before the icon is drawn over it.
    dialog.SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    RECT rect {};
    dialog.GetClientRect(&rect);
    // Centring rounds up: a 36-pixel client with a 32-pixel icon gives (36 - 32 + 1) / 2 = 2.
    const int x = (rect.right - rect.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (rect.bottom - rect.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, icon);
    return TRUE;
}
