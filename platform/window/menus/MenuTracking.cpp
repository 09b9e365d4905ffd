/*
 * Implements TrackPopupMenu as a modal loop on the owner's thread. It copies the menu into a
 * snapshot, lays out one row per item, creates a topmost popup and pumps messages until a choice
 * or a dismissal ends the loop. Each open menu has a Tracking record in one process-wide table,
 * keyed by its window and guarded by one lock. The window procedure, the key handling and the
 * exported OpenMenus, PickMenuItem and DismissMenu all reach the record through that table.
 * Finishing sets chosen and done under the lock, then posts WM_NULL so the loop sees done and
 * returns.
 */
#include "platform/window/menus/Menu.h"

#include "platform/base/Lock.h"
#include "platform/base/CodePage.h"
#include "platform/gfx/Gdi.h"
#include "platform/kernel/Thread.h"
#include "platform/window/controls/internal/ControlDrawing.h"
#include "platform/window/core/internal/LayerClass.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "platform/window/menus/internal/MenuSnapshot.h"
#include "platform/window/painting/Painting.h"

#include <algorithm>
#include <map>
#include <memory>

using namespace platform::window;

namespace {

// Window class registered for every menu popup with CS_SAVEBITS; MenuProcedure handles its
// messages.
constexpr const char* kMenuClass = "#32768";
// Posted by a menu window to itself once its loop runs, for the watcher.
constexpr UINT kMenuShown = WM_APP + 0x3A2;

// Layout in pixels for the "宋体" 9 text (12 pixels high, about 6 per byte).
constexpr int kRowHeight = 22;
constexpr int kSeparatorHeight = 7;
constexpr int kIconColumn = 26;
constexpr int kTextGap = 8;
constexpr int kRightPad = 20;
constexpr int kPixelsPerByte = 6;
constexpr int kMinimumWidth = 100;

// State of one open menu. window, owner, flags, thread, menu and rows are all set before the
// record enters the table and are only read afterwards. highlight, chosen and done can change from
// any thread, so they are touched under the table lock. highlight is -1 when no row is lit, and
// chosen is 0 when there was no choice.
struct Tracking {
    HWND window = nullptr;
    HWND owner = nullptr;
    UINT flags = 0;
    DWORD thread = 0;
    MenuSnapshot menu;
    // One rectangle per entry of menu.items at the same index, in client coordinates, filled once
    // by LayOut.
    std::vector<RECT> rows;
    int highlight = -1;
    UINT_PTR chosen = 0;
    bool done = false;
};

// Holds shared_ptrs, so a record fetched through TrackingOf stays alive after TrackPopupMenu
// erases it from the table.
struct TrackingTable {
    platform::Lock lock;
    std::map<HWND, std::shared_ptr<Tracking>> open GUARDED_BY(lock);
    MenuWatcher watcher GUARDED_BY(lock);
};

TrackingTable& Table()
{
    // Allocated once and never deleted, so the table and its lock are never destroyed.
    static auto* table = new TrackingTable;
    return *table;
}

// Returns a shared reference to the record, or null when the window has no open menu. Fields that
// can change must still be read under the lock.
std::shared_ptr<Tracking> TrackingOf(HWND window)
{
    platform::LockGuard guard(Table().lock);
    auto it = Table().open.find(window);
    return it == Table().open.end() ? nullptr : it->second;
}

bool Selectable(const MenuItemInfo& item)
{
    return !item.separator && !item.greyed;
}

// Under the table lock: ends the loop with `id` (0: no choice).
void FinishLocked(Tracking& tracking, UINT_PTR id) REQUIRES(Table().lock)
{
    tracking.chosen = id;
    tracking.done = true;
}

// Does nothing for a window without a record or a menu already done. The first choice or dismissal
// therefore wins, and later calls neither overwrite chosen nor post again.
void Finish(HWND window, UINT_PTR id)
{
    {
        platform::LockGuard guard(Table().lock);
        auto it = Table().open.find(window);
        if (it == Table().open.end() || it->second->done)
            return;
        FinishLocked(*it->second, id);
    }
    // Wakes the loop, which may be waiting in GetMessage.
    PostMessage(window, WM_NULL, 0, 0);
}

// Uses half-open edges and returns -1 outside every row, including the 2-pixel margins above and
// below the rows. Separator rows are hit too; ChooseRow ignores them.
int RowAt(const Tracking& tracking, POINT client)
{
    for (size_t i = 0; i < tracking.rows.size(); ++i) {
        const RECT& row = tracking.rows[i];
        if (client.x >= row.left && client.x < row.right && client.y >= row.top && client.y < row.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

// Invalidates only when the lit row changes, so mouse moves within one row cause no repaint. The
// invalidation happens after the lock is released.
void SetHighlight(HWND window, int row)
{
    {
        platform::LockGuard guard(Table().lock);
        auto it = Table().open.find(window);
        if (it == Table().open.end() || it->second->highlight == row)
            return;
        it->second->highlight = row;
    }
    InvalidateRect(window, nullptr, TRUE);
}

// Ignores out-of-range rows, such as the -1 that RowAt gives outside the rows or that Enter gives
// with nothing lit. It also ignores separators and greyed items, so the menu stays open.
void ChooseRow(HWND window, int row)
{
    std::shared_ptr<Tracking> tracking = TrackingOf(window);
    if (!tracking || row < 0 || row >= static_cast<int>(tracking->menu.items.size()))
        return;
    const MenuItemInfo& item = tracking->menu.items[static_cast<size_t>(row)];
    if (Selectable(item))
        Finish(window, item.id);
}

// Up and Down step over separators and wrap.
void StepHighlight(HWND window, int direction)
{
    std::shared_ptr<Tracking> tracking = TrackingOf(window);
    if (!tracking)
        return;
    int count = static_cast<int>(tracking->menu.items.size());
    int row = tracking->highlight;
    for (int step = 0; step < count; ++step) {
        // A menu without a lit row starts at the first row going down or at the last row going up.
        // Adding count keeps the left side of % non-negative: from row 0 going up in 4 rows, (0 -
        // 1 + 4) % 4 = 3. Only separators are skipped, so greyed items can be lit, and at most
        // count steps are tried.
        row = row < 0 ? (direction > 0 ? 0 : count - 1) : (row + direction + count) % count;
        if (!tracking->menu.items[static_cast<size_t>(row)].separator) {
            SetHighlight(window, row);
            return;
        }
    }
}

// Centres the bitmap in the icon column, cut to the column width and the row height. For example,
// a 16x16 bitmap in a row with top 2 lands at x = (26 - 16) / 2 = 5 and y = 2 + (22 - 16) / 2 = 5.
void DrawBitmap(HDC dc, HBITMAP bitmap, const RECT& row)
{
    BITMAP info {};
    if (!GetObjectA(bitmap, sizeof(info), &info))
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, bitmap);
    int width = std::min<int>(info.bmWidth, kIconColumn);
    int height = std::min<int>(info.bmHeight, row.bottom - row.top);
    BitBlt(dc, (kIconColumn - width) / 2, row.top + (row.bottom - row.top - height) / 2, width, height, source, 0, 0,
        SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
}

// Both parts use the same rectangle, one left-aligned and one right-aligned. Text without a tab
// draws only the label.
void DrawItemText(HDC dc, const std::string& text, RECT area)
{
    // A tab separates the label from its right-aligned key name.
    size_t tab = text.find('\t');
    std::string label = text.substr(0, tab);
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (tab != std::string::npos) {
        std::string keys = text.substr(tab + 1);
        DrawTextA(dc, keys.c_str(), static_cast<int>(keys.size()), &area, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
}

// BeginPaint runs even when the record is gone, so the pending update is still taken. highlight is
// copied under the lock because other threads can change it. items and rows are read unlocked
// because they never change after the record is added.
void Paint(HWND window)
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(window, &paint);
    std::shared_ptr<Tracking> tracking = TrackingOf(window);
    if (tracking && dc) {
        const MenuColours& colours = tracking->menu.colours;
        auto colour = [&](MenuColour which) { return colours[static_cast<size_t>(which)]; };
        RECT client {};
        GetClientRect(window, &client);
        FillColour(dc, client, colour(MenuColour::Background));
        FillColour(dc, { 0, 0, kIconColumn, client.bottom }, colour(MenuColour::IconColumn));
        // The font is created on every paint and deleted before EndPaint.
        HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, GBK("宋体"));
        HGDIOBJ previousFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        int highlight = -1;
        {
            platform::LockGuard guard(Table().lock);
            highlight = tracking->highlight;
        }
        for (size_t i = 0; i < tracking->menu.items.size(); ++i) {
            const MenuItemInfo& item = tracking->menu.items[i];
            const RECT& row = tracking->rows[i];
            if (item.separator) {
                int middle = (row.top + row.bottom) / 2;
                FillColour(dc, { kIconColumn + kTextGap, middle, client.right - 2, middle + 1 }, colour(MenuColour::Separator));
                continue;
            }
            bool lit = static_cast<int>(i) == highlight;
            if (lit) {
                RECT band { row.left + 2, row.top + 1, row.right - 2, row.bottom - 1 };
                FillColour(dc, band, colour(MenuColour::HighlightFill));
                FrameColour(dc, band, colour(MenuColour::HighlightFrame));
            }
            if (item.bitmap)
                DrawBitmap(dc, item.bitmap, row);
            // Greyed items stay grey even when lit. Other unlit text is black.
            SetTextColor(dc, item.greyed ? RGB(0x80, 0x80, 0x80) : lit ? colour(MenuColour::HighlightText) : RGB(0, 0, 0));
            // Text starts past the icon column plus the gap and ends half the right pad short of
            // the row's edge.
            DrawItemText(dc, item.text, { kIconColumn + kTextGap, row.top, row.right - kRightPad / 2, row.bottom });
        }
        FrameColour(dc, client, colour(MenuColour::Frame));
        SelectObject(dc, previousFont);
        DeleteObject(font);
    }
    EndPaint(window, &paint);
}

LRESULT MenuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The coordinates are sign-extended from 16 bits, so points left of or above the client area
    // become negative and RowAt misses them.
    POINT point { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_ERASEBKGND:
        // Returning nonzero leaves fErase FALSE, since Paint fills the whole client area itself.
        return 1;
    case WM_MOUSEMOVE:
        if (std::shared_ptr<Tracking> tracking = TrackingOf(window))
            SetHighlight(window, RowAt(*tracking, point));
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (std::shared_ptr<Tracking> tracking = TrackingOf(window)) {
            // A right-button release chooses only with TPM_RIGHTBUTTON. Choices happen on release,
            // and presses are swallowed below.
            if (message == WM_LBUTTONUP || (tracking->flags & TPM_RIGHTBUTTON))
                ChooseRow(window, RowAt(*tracking, point));
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        return 0;
    // The watcher is copied under the lock and called outside it. This lets it call OpenMenus,
    // PickMenuItem or DismissMenu, which take the same lock.
    case kMenuShown: {
        MenuWatcher watcher;
        {
            platform::LockGuard guard(Table().lock);
            watcher = Table().watcher;
        }
        if (watcher)
            watcher(window);
        return 0;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// Rows in client coordinates and the menu's size.
SIZE LayOut(Tracking& tracking)
{
    // Width comes from the longest text in bytes, tab and key name included. For 20 bytes: 26 + 8
    // + 20 * 6 + 20 = 174. For 5 bytes, 84 is raised to the minimum of 100. Two items and one
    // separator give rows from 2 to 53 and a height of 55. Rows are appended, so this runs once
    // per record.
    size_t longest = 0;
    for (const MenuItemInfo& item : tracking.menu.items)
        longest = std::max(longest, item.text.size());
    int width = std::max(kMinimumWidth, kIconColumn + kTextGap + static_cast<int>(longest) * kPixelsPerByte + kRightPad);
    int top = 2;
    for (const MenuItemInfo& item : tracking.menu.items) {
        int height = item.separator ? kSeparatorHeight : kRowHeight;
        tracking.rows.push_back({ 0, top, width, top + height });
        top += height;
    }
    return { width, top + 2 };
}

// Keeps the menu on the virtual screen, flipping it left or up of the point
// when it would run off.
POINT Place(int x, int y, SIZE size)
{
    // For example, on a screen 1024 wide, a menu 174 wide at x = 1000 moves to x = 826. The result
    // is clamped at 0 when flipping would pass the left or top edge.
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (x + size.cx > screenWidth)
        x = std::max(0, x - size.cx);
    if (y + size.cy > screenHeight)
        y = std::max(0, y - size.cy);
    return { x, y };
}

bool IsKeyboard(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN
        || message == WM_SYSKEYUP || message == WM_SYSCHAR;
}

bool IsPress(UINT message)
{
    // Non-client presses count too, so clicking the owner's title bar also closes the menu. Button
    // releases are not included.
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_LBUTTONDBLCLK
        || message == WM_RBUTTONDBLCLK || message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK;
}

void HandleKey(HWND window, const MSG& msg)
{
    // Only key-downs act. Key-ups and character messages are consumed by the loop without effect.
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return;
    switch (msg.wParam) {
    case VK_ESCAPE:
        Finish(window, 0);
        break;
    case VK_UP:
        StepHighlight(window, -1);
        break;
    case VK_DOWN:
        StepHighlight(window, 1);
        break;
    case VK_RETURN:
        if (std::shared_ptr<Tracking> tracking = TrackingOf(window))
            ChooseRow(window, tracking->highlight);
        break;
    default:
        break;
    }
}

// Allows one menu per thread, so a nested TrackPopupMenu called from inside the loop fails.
bool AlreadyTracking(DWORD thread)
{
    platform::LockGuard guard(Table().lock);
    for (const auto& [window, tracking] : Table().open) {
        if (tracking->thread == thread)
            return true;
    }
    return false;
}

// The loop: the menu owns the keyboard and a press elsewhere closes it;
// everything else is dispatched as usual.
void RunMenuLoop(const std::shared_ptr<Tracking>& tracking)
{
    // done is checked before every GetMessage. Finish's WM_NULL makes sure a blocked GetMessage
    // returns so the check runs. A destroyed owner or menu window dismisses the menu. Messages for
    // all of the thread's windows are pumped, so the owner keeps painting. Keyboard messages are
    // never dispatched. A press on any other window is consumed and dismisses the menu.
    HWND window = tracking->window;
    MSG msg {};
    for (;;) {
        {
            platform::LockGuard guard(Table().lock);
            if (tracking->done)
                return;
        }
        if (!IsWindow(tracking->owner) || !IsWindow(window)) {
            Finish(window, 0);
            return;
        }
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The thread's loop ends: pass the quit on outwards.
            PostQuitMessage(static_cast<int>(msg.wParam));
            Finish(window, 0);
            return;
        }
        if (IsKeyboard(msg.message)) {
            HandleKey(window, msg);
            continue;
        }
        if (IsPress(msg.message) && msg.hwnd != window) {
            Finish(window, 0);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

} // namespace

// Must be called on the owner's thread. It fails for an invalid menu, a foreign owner, or a menu
// already open on this thread. The last two parameters are unused. The record is erased before
// DestroyWindow, so messages sent during destruction find no record.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    std::optional<MenuSnapshot> snapshot = SnapshotMenu(menu);
    DWORD thread = GetWindowThreadProcessId(owner, nullptr);
    if (!snapshot || !thread || thread != GetCurrentThreadId())
        return FALSE;
    if (AlreadyTracking(thread))
        return FALSE;
    RegisterLayerClass(kMenuClass, MenuProcedure, CS_SAVEBITS);
    auto tracking = std::make_shared<Tracking>();
    tracking->owner = owner;
    tracking->flags = flags;
    tracking->thread = thread;
    tracking->menu = std::move(*snapshot);
    SIZE size = LayOut(*tracking);
    POINT place = Place(x, y, size);
    HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, place.x, place.y, size.cx,
        size.cy, owner, nullptr, nullptr, nullptr);
    if (!window)
        return FALSE;
    tracking->window = window;
    {
        platform::LockGuard guard(Table().lock);
        Table().open[window] = tracking;
    }
    // The menu is shown without activation, so the owner keeps focus. The loop takes the keyboard
    // anyway.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Posted before the loop starts, so the first dispatch in the loop delivers it and the watcher
    // runs only once the loop is running.
    PostMessage(window, kMenuShown, 0, 0);
    RunMenuLoop(tracking);
    {
        platform::LockGuard guard(Table().lock);
        Table().open.erase(window);
    }
    DestroyWindow(window);
    // Once the record is erased, no other thread can find it, so chosen is read without the lock.
    UINT_PTR chosen = tracking->chosen;
    // With TPM_RETURNCMD the chosen id is returned, 0 when dismissed. Otherwise WM_COMMAND carries
    // the id's low word, and TRUE is returned even for a dismissal.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && !(flags & TPM_NONOTIFY))
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return TRUE;
}

namespace platform::window {

// Leaves out menus already finished whose loops have not yet returned.
std::vector<HWND> OpenMenus()
{
    platform::LockGuard guard(Table().lock);
    std::vector<HWND> windows;
    for (const auto& [window, tracking] : Table().open) {
        if (!tracking->done)
            windows.push_back(window);
    }
    return windows;
}

// Returns a copy of the items, or an empty list for a window without a menu.
std::vector<MenuItemInfo> OpenMenuItems(HWND menuWindow)
{
    std::shared_ptr<Tracking> tracking = TrackingOf(menuWindow);
    return tracking ? tracking->menu.items : std::vector<MenuItemInfo>();
}

// Callable from any thread. The first non-separator item with `id` decides, and false comes back
// if it is greyed or missing, or if the menu is gone or done.
bool PickMenuItem(HWND menuWindow, UINT_PTR id)
{
    {
        platform::LockGuard guard(Table().lock);
        auto it = Table().open.find(menuWindow);
        if (it == Table().open.end() || it->second->done)
            return false;
        const std::vector<MenuItemInfo>& items = it->second->menu.items;
        auto item = std::find_if(items.begin(), items.end(), [id](const MenuItemInfo& entry) {
            return !entry.separator && entry.id == id;
        });
        if (item == items.end() || !Selectable(*item))
            return false;
        FinishLocked(*it->second, id);
    }
    PostMessage(menuWindow, WM_NULL, 0, 0);
    return true;
}

// Returns true even when the menu is already done; Finish then changes nothing.
bool DismissMenu(HWND menuWindow)
{
    if (!TrackingOf(menuWindow))
        return false;
    Finish(menuWindow, 0);
    return true;
}

// Returns the previous watcher. Passing an empty one clears it, since kMenuShown calls only a
// watcher that tests true.
MenuWatcher SetMenuWatcher(MenuWatcher watcher)
{
    platform::LockGuard guard(Table().lock);
    std::swap(watcher, Table().watcher);
    return watcher;
}

} // namespace platform::window
