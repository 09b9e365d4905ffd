/*
 * Checks the pure geometry of a skinned scroll bar against fixed numbers. MeasureScrollBar turns a
 * bar shape and a scroll state into room, thumb, free length, arrow size and thumb start.
 * ScrollPartRect and HitScrollPart lay out and probe the parts from the same state, and
 * ScrollPositionFromPoint maps a drag distance back into a position. Each test walks a table, with
 * SCOPED_TRACE naming the failing row.
 */
#include "toolpanel/grid/ScrollBarGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace toolpanel::grid;

ScrollBarShape Vertical(int length, int partSize = 9)
{
    ScrollBarShape shape;
    shape.length = length;
    shape.partSize = partSize;
    return shape;
}

// A track of -1 means no drag; any other value places the thumb instead of pos, as the
// dragged-thumb row shows.
ScrollState State(int min, int max, UINT page, int pos, int track = -1)
{
    return { min, max, page, pos, track };
}

TEST(ScrollBarGeometry, ThumbMetricsFollowThePageAndThePosition)
{
    struct MetricsCase {
        const char* name;
        int length;
        ScrollState state;
        ScrollMetrics expected;
    };
    // 250 pixels less two 9-pixel arrows leaves 232 of room; the span 0..276 is 277 units, so a
    // page of 250 gives a thumb of 232*250/277 = 209 rounded down, and 23 free pixels. The
    // scrollable range is 277-250 = 27, so position 27 puts the thumb at 9 + 23 = 32. A thumb
    // below 8 pixels is raised to 8, or dropped to 0 when 8 won't fit; with no thumb, its start is
    // the middle, 125. Twelve pixels halve each arrow to 6.
    const MetricsCase cases[] = {
        { "the grid's nine items in 250 pixels, at the top", 250, State(0, 276, 250, 0), { 232, 209, 23, 9, 9 } },
        { "at the end of the range", 250, State(0, 276, 250, 27), { 232, 209, 23, 9, 32 } },
        { "a dragged thumb shows its track position", 250, State(0, 276, 250, 0, 27), { 232, 209, 23, 9, 32 } },
        { "a long list keeps the minimum thumb", 250, State(0, 100000, 250, 0), { 232, 8, 224, 9, 9 } },
        { "a page covering the range has no thumb", 250, State(0, 249, 250, 0), { 232, 0, 232, 9, 125 } },
        { "too little room for the minimum thumb", 20, State(0, 276, 250, 0), { 2, 0, 2, 9, 9 } },
        { "no room between the arrows", 12, State(0, 276, 250, 0), { 0, 0, 0, 6, 6 } },
        { "an empty span divides by nothing", 250, State(0, -1, 0, 0), { 232, 0, 232, 9, 125 } },
    };
    for (const MetricsCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollMetrics m = MeasureScrollBar(Vertical(c.length), c.state);
        EXPECT_EQ(m.room, c.expected.room);
        EXPECT_EQ(m.thumb, c.expected.thumb);
        EXPECT_EQ(m.free, c.expected.free);
        EXPECT_EQ(m.arrow, c.expected.arrow);
        EXPECT_EQ(m.thumbStart, c.expected.thumbStart);
    }
}

TEST(ScrollBarGeometry, PartsTileTheBarAndHorizontalBarsSwapTheAxes)
{
    const ScrollState state = State(0, 276, 250, 27);
    struct PartCase {
        int part;
        CRect vertical;
    };
    // At position 27 the thumb runs 32..241, so the track after it is empty yet still placed at
    // 241. Part number 4 is expected to give the down arrow's rectangle.
    const PartCase cases[] = {
        { ScrollPartUpArrow, { 0, 0, 9, 9 } },
        { ScrollPartTrackBefore, { 0, 9, 9, 32 } },
        { ScrollPartThumb, { 0, 32, 9, 241 } },
        { ScrollPartTrackAfter, { 0, 241, 9, 241 } },
        { ScrollPartDownArrow, { 0, 241, 9, 250 } },
        { 4, { 0, 241, 9, 250 } },
    };
    ScrollBarShape horizontal = Vertical(250);
    horizontal.vertical = false;
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(ScrollPartRect(Vertical(250), state, c.part), c.vertical);
        const CRect& v = c.vertical;
        // A horizontal bar is the vertical one transposed: x and y edges swap.
        EXPECT_EQ(ScrollPartRect(horizontal, state, c.part), CRect(v.top, v.left, v.bottom, v.right));
    }
}

TEST(ScrollBarGeometry, HitTestTakesTheFirstPartHoldingThePoint)
{
    const ScrollState state = State(0, 276, 250, 0);
    struct HitCase {
        POINT point;
        int part;
    };
    // At position 0 the track before the thumb is empty, so y 9 falls on the thumb (9..217). Right
    // and bottom edges are excluded, so x 9 and y 250 hit nothing.
    const HitCase cases[] = {
        { { 4, 0 }, ScrollPartUpArrow },
        { { 4, 8 }, ScrollPartUpArrow },
        { { 4, 9 }, ScrollPartThumb },
        { { 4, 217 }, ScrollPartThumb },
        { { 4, 218 }, ScrollPartTrackAfter },
        { { 4, 241 }, ScrollPartDownArrow },
        { { 4, 249 }, ScrollPartDownArrow },
        { { 9, 100 }, ScrollPartNone },
        { { 4, 250 }, ScrollPartNone },
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.point.y);
        EXPECT_EQ(HitScrollPart(Vertical(250), state, c.point), c.part);
    }
}

TEST(ScrollBarGeometry, DraggedThumbPositionStaysWithinMinAndTheRange)
{
    const ScrollState state = State(0, 276, 250, 0, 0);
    struct DragCase {
        const char* name;
        int startPosition;
        int moved;
        int position;
    };
    // 23 free pixels cover a range of 27, so a 12-pixel move gives 12*27/23 = 14, rounded down;
    // results are clamped to 0..27.
    const DragCase cases[] = {
        { "no move", 10, 0, 10 },
        { "the whole free length", 0, 23, 27 },
        { "half of it", 0, 12, 14 },
        { "past the end", 0, 100, 27 },
        { "back past the start", 20, -100, 0 },
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScrollPositionFromPoint(Vertical(250), state, { 4, 50 }, c.startPosition, { 4, 50 + c.moved }),
            c.position);
    }
    EXPECT_EQ(ScrollPositionFromPoint(Vertical(250), State(0, 249, 250, 0), { 4, 50 }, 0, { 4, 90 }), 0)
        << "a thumb without free length does not move";
}

} // namespace
