#pragma once

// Where the parts of the skinned scroll bar lie: arrows, the two track
// parts and the thumb, from the bar's length, the width of its part
// images and its scroll information; and the scroll position a dragged
// thumb stands for. Pure functions.

#include "platform/base/WinTypes.h"
#include "platform/framework/core/CRect.h"

namespace toolpanel::grid {

// The part codes are the scroll codes the bar sends for them.
enum ScrollBarPart : int {
    ScrollPartNone = -1,
    ScrollPartUpArrow = 0,
    ScrollPartDownArrow = 1,
    ScrollPartTrackBefore = 2,
    ScrollPartTrackAfter = 3,
    ScrollPartThumb = 5,
};

// The parts in the order they are hit-tested and painted.
constexpr int kScrollBarParts[] = { ScrollPartUpArrow, ScrollPartDownArrow, ScrollPartTrackBefore,
    ScrollPartTrackAfter, ScrollPartThumb };

// The bar's own copy of its scroll information; the track position is -1
// except while the thumb is dragged.
struct ScrollState {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int track = -1;

    int ShownPosition() const { return track == -1 ? pos : track; }
    // How far the position can move: max - page - min + 1.
    int Range() const { return max - static_cast<int>(page) - min + 1; }
};

struct ScrollMetrics {
    // The length between the arrows.
    int room = 0;
    int thumb = 0;
    // The room the thumb does not take.
    int free = 0;
    int arrow = 0;
    int thumbStart = 0;
};

struct ScrollBarShape {
    // The window's height for a vertical bar, its width for a horizontal one.
    int length = 0;
    // The width (and length) of one part image.
    int partSize = 0;
    int minThumb = 8;
    bool vertical = true;
};

ScrollMetrics MeasureScrollBar(const ScrollBarShape& shape, const ScrollState& state);
// The part's rectangle in the bar's client area; any unknown code gives
// the down arrow's.
CRect ScrollPartRect(const ScrollBarShape& shape, const ScrollState& state, int part);
// The first part, in the order of kScrollBarParts, whose rectangle holds
// the point; ScrollPartNone when none does.
int HitScrollPart(const ScrollBarShape& shape, const ScrollState& state, POINT point);
// The position a thumb pressed at `dragStart` (when the position was
// `dragStartPosition`) stands for with the pointer at `point`: raised to
// min, then lowered to the range.
int ScrollPositionFromPoint(const ScrollBarShape& shape, const ScrollState& state, POINT dragStart,
    int dragStartPosition, POINT point);

} // namespace toolpanel::grid
