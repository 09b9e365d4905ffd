/*
 * Checks the tool grid's geometry first and then the live control's scrolling and list editing.
 * The GridLayout cases cover columns, rows, content height and cell placement for 66 by 82 cells.
 * FindInsertion cases map pointer positions to an insertion mark and a drop index. The
 * GridScrolling fixture reads the grid's child scroll bar through SBM_GETSCROLLINFO and drives the
 * view with WM_VSCROLL codes and wheel messages, checking that the offset stays in range and
 * returns to the top after list or size changes. The last tests cover where AddFileItem inserts
 * and how RemoveItem matches items by id or by index.
 */
#include "tests/toolpanel/grid/GridTestSupport.h"

#include "toolpanel/grid/GridLayout.h"

#include "platform/window/core/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;
using toolpanel::grid::FindInsertion;
using toolpanel::grid::GridLayout;

// Builds a bare layout with the panel's cell size; the expected numbers below follow from it: rows
// start at y 10 with a 92-pixel pitch, and column 1 starts at x 77.
GridLayout PanelLayout(int width, int count, int offset = 0)
{
    GridLayout layout;
    layout.cellWidth = 66;
    layout.cellHeight = 82;
    layout.clientWidth = width;
    layout.count = count;
    layout.scrollOffset = offset;
    return layout;
}

TEST(GridLayout, ColumnsRowsCellsAndContentHeight)
{
    struct LayoutCase {
        const char* name;
        int width;
        int count;
        int columns;
        int rows;
        int content;
    };
    // Content height is the row count times 92. A width narrower than one cell gives no column,
    // and then no rows and no height whatever the count.
    const LayoutCase cases[] = {
        { "empty", 300, 0, 4, 0, 0 },
        { "one item", 300, 1, 4, 1, 92 },
        { "exactly a row", 300, 4, 4, 1, 92 },
        { "a row plus one", 300, 5, 4, 2, 184 },
        { "nine items", 300, 9, 4, 3, 276 },
        { "too narrow for a cell", 65, 9, 0, 0, 0 },
        { "just one column", 66, 3, 1, 3, 276 },
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridLayout layout = PanelLayout(c.width, c.count);
        EXPECT_EQ(layout.Columns(), c.columns);
        EXPECT_EQ(layout.Rows(), c.rows);
        EXPECT_EQ(layout.ContentHeight(), c.content);
    }
    // Item 5 in four columns sits at column 1, row 1. OriginOf gives the unscrolled (77, 102),
    // while RectOf subtracts the offset of 20, giving top 82 and a 66 by 82 box.
    GridLayout layout = PanelLayout(300, 9, 20);
    EXPECT_EQ(layout.PositionOf(5), CPoint(1, 1));
    EXPECT_EQ(layout.OriginOf(5), CPoint(77, 102));
    EXPECT_EQ(layout.RectOf(5), CRect(77, 82, 143, 164)) << "moved up by the offset";
}

TEST(GridLayout, InsertionPointsFallBeforeOrAfterTheCellUnderThePointer)
{
    // Passed as the screen size, so the case at x 1200 still lies inside the screen's 1280 width.
    const SIZE screen { 1280, 800 };
    struct InsertCase {
        const char* name;
        POINT point;
        bool found;
        CPoint mark;
        int dropIndex;
    };
    // Nine items in four columns: rows at 10-92, 102-184 and 194-276.
    const InsertCase cases[] = {
        { "left half of the first cell", { 20, 40 }, true, { 5, 10 }, 0 },
        { "right half of the first cell", { 60, 40 }, true, { 74, 10 }, 1 },
        { "far above the first row", { 100, -300 }, true, { 74, 10 }, 1 },
        { "right half of the row's last cell", { 260, 40 }, true, { 290, 10 }, 4 },
        { "right of the row, up to the screen's edge", { 1200, 40 }, true, { 290, 10 }, 4 },
        { "between two rows", { 40, 97 }, false, {}, -1 },
        { "the middle row", { 150, 150 }, true, { 146, 102 }, 6 },
        { "after the last item", { 120, 250 }, true, { 74, 194 }, 9 },
        { "below the last row", { 20, 700 }, true, { 5, 194 }, 8 },
    };
    // A pointer in a cell's left half marks before that cell and the right half marks after it, so
    // x 100 lies left of cell 1's midpoint 110 and gives drop index 1. The cases expect y -300 to
    // count as the first row and y 700 as the last. A place past the last item, column 1 of the
    // third row, gives the count, 9.
    GridLayout layout = PanelLayout(300, 9);
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto insertion = FindInsertion(layout, c.point, screen);
        // When presence differs, ASSERT ends the test before the optional is dereferenced.
        ASSERT_EQ(insertion.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(insertion->point, c.mark);
            EXPECT_EQ(insertion->dropIndex, c.dropIndex);
        }
    }
    // A width of 40 holds no 66-pixel column.
    EXPECT_FALSE(FindInsertion(PanelLayout(40, 9), { 10, 10 }, screen).has_value()) << "no column, no insertion";
}

class GridScrolling : public ::testing::Test {
protected:
    // The bar's place and scroll information.
    static SCROLLINFO BarInfo(CToolGridCtrl& grid)
    {
        SCROLLINFO info {};
        // cbSize must be set, and SIF_ALL returns the range, page and both positions together.
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        ::SendMessage(::GetDlgItem(grid, CToolGridCtrl::ScrollBarId), SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    }
    static bool BarShown(CToolGridCtrl& grid)
    {
        return IsWindowVisible(::GetDlgItem(grid, CToolGridCtrl::ScrollBarId)) != FALSE;
    }
    // The delta goes in the high word. Casting to WORD keeps a negative delta's bits, so -1 reads
    // back as -120, a notch towards the user.
    static void Wheel(GridHost& host, int notches)
    {
        ::SendMessage(host.grid(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(notches * WHEEL_DELTA)), 0);
    }
};

TEST_F(GridScrolling, BarAppearsOnlyForContentTallerThanTheClient)
{
    struct BarCase {
        const char* name;
        int count;
        bool shown;
        int max;
    };
    // Five items make two rows, 184 high, still under the 250-pixel client. Nine make three rows,
    // 276 high, so the bar appears with nMax at the content height and a page of the client
    // height.
    const BarCase cases[] = {
        { "empty", 0, false, 0 },
        { "one item", 1, false, 0 },
        { "exactly a row", 4, false, 0 },
        { "a row plus one", 5, false, 0 },
        { "more rows than fit", 9, true, 276 },
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridHost host({ 300, 250 });
        host.AddTools(c.count);
        // (count + 3) / 4 is the row count rounded up for four columns.
        EXPECT_EQ(host.grid().GetRowCount(), (c.count + 3) / 4);
        EXPECT_EQ(BarShown(host.grid()), c.shown);
        if (!c.shown)
            continue;
        RECT bar {};
        GetWindowRect(::GetDlgItem(host.grid(), CToolGridCtrl::ScrollBarId), &bar);
        // The bar's left edge sits 285 in from the 300-pixel client's left, and the bar is 15 wide
        // and spans the full height.
        EXPECT_EQ(bar.left - 100, 285);
        EXPECT_EQ(bar.right - bar.left, 15);
        EXPECT_EQ(bar.bottom - bar.top, 250);
        SCROLLINFO info = BarInfo(host.grid());
        EXPECT_EQ(info.nMin, 0);
        EXPECT_EQ(info.nMax, c.max);
        EXPECT_EQ(info.nPage, 250u);
        EXPECT_EQ(info.nPos, 0);
    }
}

TEST_F(GridScrolling, WheelAndScrollCodesMoveTheViewWithinItsRange)
{
    GridHost host({ 300, 250 });
    host.AddTools(9);
    struct Step {
        const char* name;
        UINT message;
        WORD code;
        int value;
        int offset;
    };
    // The last position is 27, which is nMax 276 minus page 250 plus one. A line moves 1 pixel and
    // a wheel notch moves 50, clamped at 0 and 27. SB_THUMBTRACK sets the position, while
    // SB_THUMBPOSITION is ignored.
    const Step steps[] = {
        { "a line down", WM_VSCROLL, SB_LINEDOWN, 0, 1 },
        { "a page down stops at the end", WM_VSCROLL, SB_PAGEDOWN, 0, 27 },
        { "a line up", WM_VSCROLL, SB_LINEUP, 0, 26 },
        { "the thumb", WM_VSCROLL, SB_THUMBTRACK, 10, 10 },
        { "the end of a thumb drag changes nothing", WM_VSCROLL, SB_THUMBPOSITION, 20, 10 },
        { "a wheel notch towards the user", WM_MOUSEWHEEL, 0, -1, 27 },
        { "a wheel notch away, 50 pixels", WM_MOUSEWHEEL, 0, 1, 0 },
        { "three notches at once are one step", WM_MOUSEWHEEL, 0, -3, 27 },
    };
    HWND bar = ::GetDlgItem(host.grid(), CToolGridCtrl::ScrollBarId);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.message == WM_MOUSEWHEEL)
            Wheel(host, step.value);
        else
            ::SendMessage(host.grid(), WM_VSCROLL, MAKEWPARAM(step.code, static_cast<WORD>(step.value)),
                reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(host.grid().GetScrollOffset(), step.offset);
        EXPECT_EQ(BarInfo(host.grid()).nPos, step.offset);
    }
    // The cells follow the offset, and so does the hit test.
    EXPECT_EQ(host.grid().GetCellRect(8).top, 194 - 27);
    // Lets pending messages run before the click, so the hit test uses the scrolled cells.
    host.Pump();
    host.Click(host.IconCentre(8));
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].index, 8);
}

TEST_F(GridScrolling, WheelAndScrollCodesDoNothingWhileTheBarIsHidden)
{
    GridHost host({ 300, 250 });
    host.AddTools(4);
    // Four items fill one row, 92 high, within the 250-pixel client.
    ASSERT_FALSE(BarShown(host.grid()));
    ::SendMessage(host.grid(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    ::SendMessage(host.grid(), WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    Wheel(host, -1);
    EXPECT_EQ(host.grid().GetScrollOffset(), 0);
    EXPECT_EQ(host.grid().GetCellRect(0).top, 10);
}

TEST_F(GridScrolling, InsertingRemovingAndResizingGoBackToTheTop)
{
    GridHost host({ 300, 250 });
    // Twenty items make five rows, 460 high, so one wheel notch reaches offset 50 before each
    // change.
    host.AddTools(20);
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        { "adding an item", [&] { host.AddTools(1, 100); } },
        { "removing an item", [&] { host.grid().RemoveItem(100, 0, FALSE); } },
        { "resizing", [&] { host.grid().MoveWindow(0, 0, 300, 240, TRUE); } },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Wheel(host, -1);
        ASSERT_EQ(host.grid().GetScrollOffset(), 50);
        change.make();
        EXPECT_EQ(host.grid().GetScrollOffset(), 0);
        EXPECT_EQ(BarInfo(host.grid()).nPos, 0);
    }
}

TEST_F(GridScrolling, ItemsInsertAtTheirIndexOrNotAtAll)
{
    struct InsertCase {
        const char* name;
        int index;
        int result;
        std::vector<int> order;
    };
    // The host's five tools carry ids 1 to 5. The result is the given index, or the count for -1.
    // An index above the count or below -1 inserts nothing but is still returned.
    const InsertCase cases[] = {
        { "at the front", 0, 0, { 9, 1, 2, 3, 4, 5 } },
        { "in the middle", 2, 2, { 1, 2, 9, 3, 4, 5 } },
        { "appended with -1", -1, 5, { 1, 2, 3, 4, 5, 9 } },
        { "appended at the count", 5, 5, { 1, 2, 3, 4, 5, 9 } },
        { "past the end: nothing", 7, 7, { 1, 2, 3, 4, 5 } },
        { "below -1: nothing", -2, -2, { 1, 2, 3, 4, 5 } },
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridHost host({ 300, 250 });
        host.AddTools(5);
        EXPECT_EQ(host.grid().AddFileItem(CString(""), CString(""), CString("new"), 9, c.index), c.result);
        EXPECT_EQ(host.Order(), c.order);
    }
}

TEST_F(GridScrolling, MatchingFindsTheFirstItemByIdOrByIndex)
{
    GridHost host({ 300, 250 });
    host.AddTools(3);
    // The list becomes 1, 2, 3, 2, and removing by id 2 takes only the first match.
    host.grid().AddFileItem(CString(""), CString(""), CString("twin"), 2, -1);
    EXPECT_TRUE(host.grid().RemoveItem(2, 0, FALSE));
    EXPECT_EQ(host.Order(), (std::vector<int> { 1, 3, 2 }));
    EXPECT_FALSE(host.grid().RemoveItem(7, 0, FALSE));
    // By index, the id is ignored, and index 2 holds the twin.
    EXPECT_TRUE(host.grid().RemoveItem(0, 2, TRUE));
    EXPECT_EQ(host.Order(), (std::vector<int> { 1, 3 }));
    // An index past the count yields id 0.
    EXPECT_EQ(host.grid().GetItemId(5), 0);
    host.grid().RemoveAllItems();
    EXPECT_EQ(host.grid().GetItemCount(), 0);
}

} // namespace
