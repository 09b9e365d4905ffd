/*
 * Tests popup menus: building them, listing their items, tracking them with TrackPopupMenu, and
 * driving an open menu from watchers, injected input and other threads. ItemMenu builds one
 * five-row menu that every test shares. A MenuWatcherScope installs a callback that is handed the
 * menu window while the tracking loop runs. The callback inspects the menu with OpenMenuItems and
 * ends the loop by picking an item, dismissing the menu or injecting input, and TrackPopupMenu
 * then returns the result each case checks.
 */
#include "platform/window/menus/Menu.h"

#include "platform/base/CodePage.h"
#include "platform/gfx/Gdi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/painting/Painting.h"
#include "tests/platform/window/TestWindows.h"
#include "tests/platform/window/WatcherScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace testsupport;
namespace automation = platform::window::automation;
using platform::window::DismissMenu;
using platform::window::MenuItemInfo;
using platform::window::MenuItems;
using platform::window::OpenMenuItems;
using platform::window::OpenMenus;
using platform::window::PickMenuItem;
using platform::window::SetMenuWatcher;

namespace {

using MenuWatcherScope = testsupport::WatcherScope<platform::window::MenuWatcher, SetMenuWatcher>;

// The tool panel's item menu for an archive tool without its files: two
// greyed items without commands, a separator, then bitmap items.
HMENU ItemMenu(HBITMAP bitmap)
{
    HMENU menu = CreatePopupMenu();
    InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING | MF_GRAYED, 0, GBK("卸载工具"));
    InsertMenu(menu, 1, MF_BYPOSITION | MF_STRING | MF_GRAYED, 0, GBK("删除安装包"));
    InsertMenu(menu, 2, MF_BYPOSITION | MF_STRING, 32772, GBK("删除工具"));
    InsertMenu(menu, 3, MF_BYPOSITION | MF_STRING, 32773, GBK("批量删除"));
    // Inserting the separator at position 2 after the four strings pushes 32772 and 32773 down.
    // The final order is greyed, greyed, separator, 32772, 32773, so position 3 is the 32772 item
    // that gets the bitmap.
    InsertMenu(menu, 2, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    SetMenuItemBitmaps(menu, 3, MF_BYPOSITION, bitmap, nullptr);
    return menu;
}

// Screen point in the middle of row `row` of a shown menu (22-pixel rows
// below a 2-pixel margin; the separator row is 7 pixels).
POINT RowCentre(HWND menuWindow, int topOffset)
{
    // x sits 40 pixels in from the menu's left edge, and topOffset is counted from the menu
    // window's top, so callers add up the row heights themselves.
    RECT rect {};
    GetWindowRect(menuWindow, &rect);
    return { rect.left + 40, rect.top + topOffset };
}

} // namespace

TEST(Menus, ItemsAreListedInInsertionOrderWithTheirState)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HMENU menu = ItemMenu(bitmap);
    // Indices follow the final positions, so items[3] is the 32772 item carrying the bitmap.
    std::vector<MenuItemInfo> items = MenuItems(menu);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].text, GBK("卸载工具"));
    EXPECT_TRUE(items[0].greyed);
    EXPECT_EQ(items[0].id, 0u);
    EXPECT_TRUE(items[2].separator);
    EXPECT_EQ(items[3].id, 32772u);
    EXPECT_EQ(items[3].bitmap, bitmap);
    EXPECT_FALSE(items[3].greyed);
    EXPECT_EQ(items[4].text, GBK("批量删除"));
    // By command: before the item with that command.
    EXPECT_TRUE(InsertMenu(menu, 32773, MF_BYCOMMAND | MF_STRING, 32776, GBK("详细介绍")));
    EXPECT_EQ(MenuItems(menu)[4].id, 32776u);
    EXPECT_EQ(GetMenuItemCount(menu), 6);
    // Once destroyed, the handle is rejected: appending fails, the count is -1 and the listing is
    // empty.
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(AppendMenu(menu, MF_STRING, 1, "x"));
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_TRUE(MenuItems(menu).empty());
    DeleteObject(bitmap);
}

TEST(Menus, AutomationSeesTheTrackedMenuAndPicksOnlySelectableItems)
{
    // With TPM_RETURNCMD the picked command is returned and nothing is posted, and a dismissal
    // returns 0. Without it the call returns TRUE either way, and only a pick sends WM_COMMAND to
    // the owner.
    struct Case {
        const char* name;
        UINT flags;
        UINT_PTR pick; // 0: dismiss
        BOOL expectedResult;
        WPARAM expectedCommand; // 0: none posted
    };
    const Case cases[] = {
        { "return command", TPM_LEFTBUTTON | TPM_RETURNCMD, 32772, 32772, 0 },
        { "return none", TPM_RETURNCMD, 0, 0, 0 },
        { "command to the owner", TPM_LEFTBUTTON, 32773, TRUE, 32773 },
        { "none to the owner", TPM_LEFTBUTTON, 0, TRUE, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 400, 300 });
        HMENU menu = ItemMenu(nullptr);
        std::vector<MenuItemInfo> seen;
        bool greyedPicked = true;
        bool separatorPicked = true;
        MenuWatcherScope scope([&](HWND menuWindow) {
            seen = OpenMenuItems(menuWindow);
            // Command 0 belongs only to the greyed items and the separator, and 99999 belongs to
            // no item, so neither pick succeeds and the loop keeps running for the real pick.
            greyedPicked = PickMenuItem(menuWindow, 0);
            separatorPicked = PickMenuItem(menuWindow, 99999);
            if (c.pick)
                EXPECT_TRUE(PickMenuItem(menuWindow, c.pick));
            else
                EXPECT_TRUE(DismissMenu(menuWindow));
        });
        ClearSeen();
        EXPECT_EQ(TrackPopupMenu(menu, c.flags, 100, 120, 0, owner, nullptr), c.expectedResult);
        EXPECT_TRUE(OpenMenus().empty());
        ASSERT_EQ(seen.size(), 5u);
        EXPECT_EQ(seen[3].text, GBK("删除工具"));
        EXPECT_TRUE(seen[1].greyed);
        EXPECT_FALSE(greyedPicked);
        EXPECT_FALSE(separatorPicked);
        // The owner's WM_COMMAND is seen only after its queue is pumped.
        Pump();
        std::vector<Seen> commands = SeenBy(owner, WM_COMMAND);
        if (c.expectedCommand) {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(LOWORD(commands[0].wParam), c.expectedCommand);
        } else {
            EXPECT_TRUE(commands.empty());
        }
        DestroyMenu(menu);
        DestroyWindow(owner);
    }
}

TEST(Menus, InjectedInputDrivesTheMenuLoop)
{
    // The offset 2+22+22+7+11 = 64 passes the margin, two greyed rows and the separator, and lands
    // mid-row on 32772. The offset 2+11 = 13 lands mid-row on the first greyed item, which a click
    // does not pick, so Escape ends the loop with 0. Four Down presses end on 32773, and one Up
    // wraps to the last row, also 32773. A press at (390,290) is inside the owner but away from
    // the menu, and dismisses it.
    struct Case {
        const char* name;
        std::function<void(HWND menuWindow)> input;
        BOOL expected;
    };
    const Case cases[] = {
        { "click on an item", [](HWND w) { automation::Click(RowCentre(w, 2 + 22 + 22 + 7 + 11)); }, 32772 },
        { "click on a greyed item, then escape",
            [](HWND w) {
                automation::Click(RowCentre(w, 2 + 11));
                automation::TapKey(VK_ESCAPE);
            },
            0 },
        { "down to the first enabled item and enter",
            [](HWND) {
                for (int i = 0; i < 4; ++i)
                    automation::TapKey(VK_DOWN);
                automation::TapKey(VK_RETURN);
            },
            32773 },
        { "up wraps to the last item", [](HWND) {
             automation::TapKey(VK_UP);
             automation::TapKey(VK_RETURN);
         },
            32773 },
        { "press outside the menu", [](HWND) { automation::Click({ 390, 290 }); }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 400, 300 });
        SetActiveWindow(owner);
        HMENU menu = ItemMenu(nullptr);
        MenuWatcherScope scope([&](HWND menuWindow) { c.input(menuWindow); });
        EXPECT_EQ(TrackPopupMenu(menu, TPM_LEFTBUTTON | TPM_RETURNCMD, 50, 40, 0, owner, nullptr), c.expected);
        DestroyMenu(menu);
        DestroyWindow(owner);
    }
}

TEST(Menus, AMenuTrackedOnTheUiThreadIsPickedFromAWorker)
{
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 400, 300 });
    HMENU menu = ItemMenu(nullptr);
    // The worker polls until the UI thread's menu is open and then picks from outside the thread
    // running the menu loop; the unknown id 12345 is refused first.
    std::thread worker([] {
        std::vector<HWND> open;
        while ((open = OpenMenus()).empty())
            std::this_thread::yield();
        EXPECT_FALSE(PickMenuItem(open.front(), 12345));
        EXPECT_TRUE(PickMenuItem(open.front(), 32773));
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 32773);
    worker.join();
    DestroyMenu(menu);
    DestroyWindow(owner);
}

TEST(Menus, TrackingRefusesBadMenusOwnersAndNesting)
{
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 400, 300 });
    HMENU menu = ItemMenu(nullptr);
    EXPECT_FALSE(TrackPopupMenu(nullptr, TPM_RETURNCMD, 0, 0, 0, owner, nullptr));
    EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr));
    HWND foreign = nullptr;
    // A window created on another thread cannot own a menu tracked on this one.
    std::thread other([&] { foreign = MakeWindow(WS_POPUP, { 0, 0, 10, 10 }); });
    other.join();
    EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, foreign, nullptr));
    BOOL nested = TRUE;
    // Tracking again from inside the watcher, while the first menu is still open, is refused. The
    // outer menu is then dismissed and returns 0.
    MenuWatcherScope scope([&](HWND menuWindow) {
        nested = TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr);
        DismissMenu(menuWindow);
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
    EXPECT_FALSE(nested);
    DestroyMenu(menu);
    DestroyWindow(owner);
}

TEST(Menus, TheSystemMenuTakesAddedItemsAndSendsSystemCommands)
{
    HWND plain = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    // A window without WS_SYSMENU has no system menu, so there is nothing to choose from.
    EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr);
    EXPECT_FALSE(platform::window::ChooseSystemMenuItem(plain, SC_CLOSE));

    std::vector<WPARAM> commands;
    HWND window = MakeWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, { 0, 0, 200, 150 }, nullptr, 0,
        [&](HWND, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
            // Only the added 0x10 command is handled here. The low four bits of a system command
            // are masked off, as Win32 keeps them for its own use, and every other system command
            // falls through to default handling.
            handled = message == WM_SYSCOMMAND && (wParam & 0xFFF0) == 0x10;
            if (message == WM_SYSCOMMAND)
                commands.push_back(wParam);
            return 0;
        });
    HMENU system = GetSystemMenu(window, FALSE);
    ASSERT_NE(system, nullptr);
    // Repeated calls return the same menu, so items appended to it stay there.
    EXPECT_EQ(GetSystemMenu(window, FALSE), system);
    std::vector<MenuItemInfo> defaults = MenuItems(system);
    ASSERT_FALSE(defaults.empty());
    EXPECT_EQ(defaults.back().id, SC_CLOSE);
    EXPECT_TRUE(AppendMenu(system, MF_SEPARATOR, 0, nullptr));
    EXPECT_TRUE(AppendMenu(system, MF_STRING, 0x10, GBK("关于 Parthen(&A)...")));
    EXPECT_EQ(MenuItems(system).back().text, GBK("关于 Parthen(&A)..."));

    EXPECT_TRUE(platform::window::ChooseSystemMenuItem(window, 0x10));
    // 0x20 is not in the menu, so it is refused and sends nothing.
    EXPECT_FALSE(platform::window::ChooseSystemMenuItem(window, 0x20));
    Pump();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], 0x10u);
    EXPECT_TRUE(IsWindow(window));
    // The close command's default handling closes the window.
    EXPECT_TRUE(platform::window::ChooseSystemMenuItem(window, SC_CLOSE));
    Pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetSystemMenu(window, FALSE), nullptr);
    DestroyWindow(plain);
}
