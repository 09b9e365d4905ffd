/*
 * Drives a hosted tool grid with automated mouse input and checks what the panel is told and what
 * gets drawn. Each click must yield exactly one notice carrying a code, a zone and an item index.
 * A drag moves an item only on release, using the drop index found while moving, and it must end
 * without change when capture is lost, the list shrinks or the dragged item goes. Hover tests time
 * the name tip against the host's clock and read pixels and cursors, and a paint test checks the
 * empty-list hint that every paint sends. Each input is followed by pumping the host's messages
 * before anything is checked.
 */
#include "tests/toolpanel/grid/GridTestSupport.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace testsupport;
namespace automation = platform::window::automation;

// Far enough apart that two presses at one spot are not a double click.
constexpr int kAfterDoubleClickTime = 600;

// The one window the host's window owns: the grid's tip.
HWND TipOf(const GridHost& host)
{
    struct Search {
        HWND owner;
        HWND found;
    } search { host.parent(), nullptr };
    // Enumerates top-level windows and keeps the first one owned by the host's window. Returning
    // FALSE once found stops the enumeration.
    EnumWindows(
        [](HWND window, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            if (GetWindow(window, GW_OWNER) == s->owner)
                s->found = window;
            return s->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST(GridClicks, ClicksAndRightClicksTellThePanelWhereTheyWere)
{
    GridHost host({ 300, 250 });
    host.AddTools(9);
    struct ClickCase {
        const char* name;
        POINT point;
        bool right;
        Notice expected;
    };
    // A release off every item keeps the zone of the last hit test; a
    // right click off every item resets it.
    const ClickCase cases[] = {
        { "right on empty space", { 280, 230 }, true, { GridNotifyRightClick, GridZoneNone, -1 } },
        { "empty space", { 280, 230 }, false, { GridNotifyClick, GridZoneNone, -1 } },
        { "an icon", host.IconCentre(5), false, { GridNotifyClick, GridZoneItem, 5 } },
        { "a name", host.NameCentre(5), false, { GridNotifyClick, GridZoneName, 5 } },
        { "right on an icon", host.IconCentre(2), true, { GridNotifyRightClick, GridZoneItem, 2 } },
        { "the gap between two cells", { 74, 40 }, false, { GridNotifyClick, GridZoneNone, -1 } },
    };
    // Notices are cleared per case. The 600 ms advance keeps two presses at one spot, such as the
    // two empty-space cases, from forming a double click.
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.notices.clear();
        if (c.right)
            host.RightClick(c.point);
        else
            host.Click(c.point);
        ASSERT_EQ(host.notices.size(), 1u);
        EXPECT_EQ(host.notices[0], c.expected);
        host.AdvanceAndPump(kAfterDoubleClickTime);
    }
}

TEST(GridClicks, ADoubleClickIsOneClick)
{
    GridHost host({ 300, 250 });
    host.AddTools(3);
    host.MoveTo(host.IconCentre(1));
    // The pointer is moved first so the grid has already seen it over the icon. Both presses then
    // yield a single click notice.
    automation::DoubleClick(host.Screen(host.IconCentre(1)));
    host.Pump();
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0], (Notice { GridNotifyClick, GridZoneItem, 1 }));
}

TEST(GridClicks, AMoveWithinFivePixelsStaysAClick)
{
    GridHost host({ 300, 250 });
    host.AddTools(4);
    POINT press = host.IconCentre(0);
    host.Press(press);
    // The (+4, -4) offset stays inside the 10 by 10 square around the press, so the release counts
    // as a click and the order is kept.
    host.MoveTo({ press.x + 4, press.y - 4 });
    host.Release({ press.x + 4, press.y - 4 });
    EXPECT_EQ(host.Order(), (std::vector<int> { 1, 2, 3, 4 }));
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].code, GridNotifyClick);
}

class GridDrag : public ::testing::Test {
protected:
    // Presses item `from`'s icon and moves straight to each point.
    static void StartDrag(GridHost& host, int from, std::initializer_list<POINT> path)
    {
        POINT press = host.IconCentre(from);
        host.MoveTo(press);
        host.Press(press);
        for (POINT point : path)
            host.MoveTo(point);
    }
    // Drags item `from` by its icon to `to` and releases there.
    static void Drag(GridHost& host, int from, POINT to)
    {
        POINT press = host.IconCentre(from);
        // The first step of (+10, +10) leaves the square around the press, so the drag has begun
        // before the pointer reaches the target.
        StartDrag(host, from, { { press.x + 10, press.y + 10 }, to });
        host.Release(to);
    }
};

TEST_F(GridDrag, DropsMoveTheItemAndNeverLoseOne)
{
    // Six items in four columns: 1 2 3 4 / 5 6.
    struct DropCase {
        const char* name;
        int from;
        POINT to;
        std::vector<int> order;
    };
    // For the first case, (270, 40) is the right half of item 3, giving drop index 4. Removing
    // source 0 shifts that to 3. For "onto itself", (160, 30) is the left half of column 2, so the
    // drop index equals the source and nothing moves, yet a Reordered notice is still expected.
    // For "into the next row", (100, 140) gives drop index 5, which becomes 4.
    const DropCase cases[] = {
        { "to the right half of the row's last item", 0, { 270, 40 }, { 2, 3, 4, 1, 5, 6 } },
        { "to the left half of the first item", 5, { 10, 40 }, { 6, 1, 2, 3, 4, 5 } },
        { "past the end of the list", 1, { 250, 400 }, { 1, 3, 4, 5, 6, 2 } },
        { "onto itself", 2, { 160, 30 }, { 1, 2, 3, 4, 5, 6 } },
        { "into the next row", 0, { 100, 140 }, { 2, 3, 4, 5, 1, 6 } },
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridHost host({ 300, 400 });
        host.AddTools(6);
        Drag(host, c.from, c.to);
        EXPECT_EQ(host.Order(), c.order);
        ASSERT_EQ(host.notices.size(), 1u);
        EXPECT_EQ(host.notices[0], (Notice { GridNotifyReordered, 0, 0 }));
    }
}

TEST_F(GridDrag, TheDraggedItemAndTheInsertionMarkFollowThePointer)
{
    GridHost host({ 300, 250 });
    host.AddTools(4);
    // The pointer is in the right half of the row's last cell, where the insertion mark stands at
    // x 290.
    StartDrag(host, 0, { { 270, 40 } });
    // The mark stands after the last item of the row, three pixels wide.
    EXPECT_EQ(automation::PixelAt(host.grid(), { 290, 50 }), 0xFF000000u);
    EXPECT_NE(automation::PixelAt(host.grid(), { 294, 50 }), 0xFF000000u);
    // The dragged item is drawn once more under the pointer.
    EXPECT_EQ(automation::PixelAt(host.grid(), { 265, 30 }), automation::PixelAt(host.grid(), { 30, 30 }));
    EXPECT_EQ(host.Order(), (std::vector<int> { 1, 2, 3, 4 })) << "nothing moves before the release";
    host.Release({ 270, 40 });
    EXPECT_NE(automation::PixelAt(host.grid(), { 290, 50 }), 0xFF000000u) << "the mark goes with the drag";
}

TEST_F(GridDrag, LosingTheCaptureEndsTheDragWithoutMovingAnything)
{
    struct LossCase {
        const char* name;
        std::function<void(GridHost&)> lose;
    };
    const LossCase cases[] = {
        { "another window takes the mouse", [](GridHost& host) { SetCapture(host.parent()); } },
        { "the grid's modes are cancelled", [](GridHost& host) { host.grid().SendMessage(WM_CANCELMODE); } },
        { "a modal box disables the panel",
            [](GridHost& host) {
                EnableWindow(host.parent(), FALSE);
                EnableWindow(host.parent(), TRUE);
            } },
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridHost host({ 300, 250 });
        host.AddTools(4);
        StartDrag(host, 0, { { 270, 40 } });
        ASSERT_EQ(automation::PixelAt(host.grid(), { 290, 50 }), 0xFF000000u);
        c.lose(host);
        host.Pump();
        EXPECT_NE(automation::PixelAt(host.grid(), { 290, 50 }), 0xFF000000u) << "the drag is over";
        // Clears any capture left behind, such as the parent's in the first case, before the
        // button is released.
        ReleaseCapture();
        host.Release({ 270, 40 });
        EXPECT_EQ(host.Order(), (std::vector<int> { 1, 2, 3, 4 }));
        // Not even a click notice follows a lost capture.
        EXPECT_TRUE(host.notices.empty());
    }
}

TEST_F(GridDrag, ADragWithoutAnInsertionPointSendsTheItemToTheEnd)
{
    GridHost host({ 300, 400 });
    host.AddTools(9);
    // The gap between the first two rows (92 to 102) holds no insertion,
    // and the drag goes nowhere else.
    StartDrag(host, 1, { { 40, 97 } });
    host.Release({ 40, 97 });
    EXPECT_EQ(host.Order(), (std::vector<int> { 1, 3, 4, 5, 6, 7, 8, 9, 2 }));
}

TEST_F(GridDrag, AListThatShrankDuringTheDragKeepsTheDraggedItem)
{
    GridHost host({ 300, 400 });
    host.AddTools(6);
    // After the last item: the drop index is the count, 6.
    StartDrag(host, 0, { { 200, 160 }, { 250, 160 } });
    // Removing id 4 leaves five items, so the stored drop index of 6 exceeds the count, the
    // release moves nothing, and item 1 stays first.
    host.grid().RemoveItem(4, 0, FALSE);
    host.Release({ 250, 160 });
    EXPECT_EQ(host.Order(), (std::vector<int> { 1, 2, 3, 5, 6 }));
}

TEST_F(GridDrag, RemovingTheDraggedItemEndsTheDragSafely)
{
    GridHost host({ 300, 400 });
    host.AddTools(6);
    StartDrag(host, 2, { { 250, 160 } });
    // Id 3 is the dragged item at index 2. The later move and release must leave the other items
    // in place.
    host.grid().RemoveItem(3, 0, FALSE);
    host.MoveTo({ 20, 40 });
    host.Release({ 20, 40 });
    EXPECT_EQ(host.Order(), (std::vector<int> { 1, 2, 4, 5, 6 }));
}

TEST(GridHover, TheTipShowsTheNameAfterHalfASecondOnItAndHides)
{
    GridHost host({ 300, 250 });
    host.AddTools(4);
    HWND tip = TipOf(host);
    ASSERT_NE(tip, nullptr);
    const POINT name = host.NameCentre(2);

    host.MoveTo(name);
    // With 499 ms and then 1 ms more, the tip appears exactly at 500 ms.
    host.AdvanceAndPump(499);
    EXPECT_FALSE(IsWindowVisible(tip));
    host.AdvanceAndPump(1);
    ASSERT_TRUE(IsWindowVisible(tip));
    RECT frame {};
    GetWindowRect(tip, &frame);
    const POINT screen = host.Screen(name);
    // The tip's corner sits at the pointer's x and 20 pixels below it.
    EXPECT_EQ(frame.left, screen.x);
    EXPECT_EQ(frame.top, screen.y + 20);
    // The width allows 7 pixels per byte of the name plus 3.
    EXPECT_EQ(frame.right - frame.left, 7 * 5 + 3) << "\"工具3\" is five bytes";
    EXPECT_EQ(frame.bottom - frame.top, 18);
    EXPECT_EQ(GetActiveWindow(), host.parent()) << "the tip never takes the activation";

    // Each move changes one hover state: entering the icon's box first,
    // leaving the name on the move after.
    const POINT icon = host.IconCentre(2);
    host.MoveTo(icon);
    host.MoveTo({ icon.x + 1, icon.y });
    EXPECT_FALSE(IsWindowVisible(tip)) << "off the name";

    // Leaving the name before the delay cancels the tip.
    host.MoveTo(name);
    host.MoveTo({ name.x + 1, name.y });
    // The name is left at 300 ms, and the tip stays hidden even at 1200 ms in all.
    host.AdvanceAndPump(300);
    host.MoveTo(icon);
    host.MoveTo({ icon.x + 1, icon.y });
    host.AdvanceAndPump(900);
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST(GridHover, LeavingTheGridHidesTheTipAndTheMarks)
{
    GridHost host({ 300, 250 });
    host.AddTools(4);
    HWND tip = TipOf(host);
    host.MoveTo(host.NameCentre(0));
    host.AdvanceAndPump(500);
    ASSERT_TRUE(IsWindowVisible(tip));
    // A screen point off the grid.
    automation::MoveMouse({ 900, 700 });
    host.Pump();
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST(GridHover, TheItemBoxShowsTheFrameAndNamesTheHand)
{
    GridHost host({ 300, 250 });
    host.AddTools(4);
    CRect cell = host.grid().GetCellRect(1);
    // The pixel on cell 1's left edge, 33 down, changes only while the hover frame is drawn.
    const std::uint32_t plain = automation::PixelAt(host.grid(), { cell.left, cell.top + 33 });
    host.MoveTo(host.IconCentre(1));
    EXPECT_NE(automation::PixelAt(host.grid(), { cell.left, cell.top + 33 }), plain) << "the hover frame";
    // 32512 is the system arrow cursor's id, and 32649 below is the hand's.
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32512) << "the arrow";
    host.MoveTo(host.NameCentre(1));
    EXPECT_EQ(automation::PixelAt(host.grid(), { cell.left, cell.top + 33 }), plain);
    // The first move leaves the item box, the next one enters the name,
    // and the cursor follows on the move after.
    host.MoveTo({ host.NameCentre(1).x + 1, host.NameCentre(1).y });
    host.MoveTo({ host.NameCentre(1).x + 2, host.NameCentre(1).y });
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32649) << "the hand";
}

TEST(GridPaint, EveryPaintTellsThePanelWhetherTheListIsEmpty)
{
    // The empty grid's first paint already sent hint 1, and adding a tool makes the next paint
    // send 0.
    GridHost host({ 312, 442 });
    ASSERT_FALSE(host.hints.empty());
    EXPECT_EQ(host.hints.back(), 1u);
    host.hints.clear();
    host.AddTools(1);
    ASSERT_FALSE(host.hints.empty());
    EXPECT_EQ(host.hints.back(), 0u);
    host.grid().RemoveAllItems();
    // Lets the repaint after RemoveAllItems happen so a new hint is recorded.
    host.Pump();
    EXPECT_EQ(host.hints.back(), 1u);
    // At the panel's size in the host the empty list's picture (its plus
    // sign) lies above the hint's place at y 220, which stays clear.
    EXPECT_NE(automation::PixelAt(host.grid(), { 156, 136 }), automation::PixelAt(host.grid(), { 5, 5 }));
    EXPECT_EQ(automation::PixelAt(host.grid(), { 156, 240 }), automation::PixelAt(host.grid(), { 5, 5 }));
}

} // namespace
