#pragma once

// Popup menus and the system menu.
//
// A menu is a table handle holding an ordered list of items (text, command
// id, flags, an optional bitmap) and, for the owner-drawn look, a set of
// colours. Menus may be built and read on any thread.
//
// TrackPopupMenu runs a modal loop on the calling thread that shows the menu
// at a screen point, serves sent messages and dispatches posted messages and
// timers meanwhile, and owns the keyboard: Up and Down move the highlight,
// Enter chooses, Esc closes; a press outside the menu closes it. A choice
// of a greyed item, a disabled item or a separator is refused. The chosen
// command goes to the owner as a posted WM_COMMAND, or is returned with
// TPM_RETURNCMD.
//
// The system menu of a window with WS_SYSMENU is made on first request with
// the commands its styles allow; a chosen item goes to the window as a
// posted WM_SYSCOMMAND.

#include "platform/base/WinTypes.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Null when the process is out of handles.
HMENU CreatePopupMenu();
// Frees the menu; item bitmaps stay with whoever made them.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// `text` is GBK and ignored for separators; MF_POPUP and owner-draw items
// are refused.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
// Before the item at `position` (MF_BYPOSITION; past the end appends) or
// before the item with the command `position`.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
#define AppendMenuA AppendMenu
#define InsertMenuA InsertMenu
int GetMenuItemCount(HMENU menu);
// The bitmap drawn beside an item; the checked one is not used.
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);

// Without TPM_RETURNCMD: nonzero when the menu was shown. With it: the chosen
// command, 0 for none. FALSE for an invalid menu, an owner that is not a
// window of the calling thread, or a menu already tracked on this thread.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// The window's system menu, made on first use; null for a window without
// WS_SYSMENU. `revert` TRUE restores the default items and returns null.
HMENU GetSystemMenu(HWND window, BOOL revert);

namespace platform::window {

// The owner-drawn look's colours (COLORREF), in this order.
enum class MenuColour {
    Background,
    IconColumn,
    HighlightFill,
    HighlightFrame,
    Frame,
    Separator,
    HighlightText,
};
using MenuColours = std::array<COLORREF, 7>;
BOOL SetMenuColours(HMENU menu, const MenuColours& colours);

// What automation sees of a menu item.
struct MenuItemInfo {
    std::string text; // GBK
    UINT_PTR id = 0;
    bool greyed = false;
    bool separator = false;
    HBITMAP bitmap = nullptr;
};

// The items of a menu, in order; empty for an invalid one.
std::vector<MenuItemInfo> MenuItems(HMENU menu);

// The windows of the menus being tracked now, oldest first. Safe on any
// thread, like everything below.
std::vector<HWND> OpenMenus();
// The items of a tracked menu as shown; empty when `menuWindow` is none.
std::vector<MenuItemInfo> OpenMenuItems(HWND menuWindow);
// Chooses the item with command `id` and ends the menu's loop; false when
// the menu is not open or the item is missing, greyed, disabled or a
// separator (the menu then stays open).
bool PickMenuItem(HWND menuWindow, UINT_PTR id);
// Closes the menu with no choice; false when it is not open.
bool DismissMenu(HWND menuWindow);

// Runs on the tracking thread, inside the menu's loop, once each menu has
// been shown; it may pick or dismiss. Returns the previous watcher.
using MenuWatcher = std::function<void(HWND menuWindow)>;
MenuWatcher SetMenuWatcher(MenuWatcher watcher);

// What a user's choice in the window's system menu does: posts
// WM_SYSCOMMAND with `id`; false when the window has no system menu or the
// item is missing, greyed or disabled.
bool ChooseSystemMenuItem(HWND window, UINT id);

} // namespace platform::window
