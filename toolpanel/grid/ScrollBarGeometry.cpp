/*
 * Computes the scroll bar's geometry from its length, its part size and its scroll information.
 * Each part's rectangle is recomputed from the metrics on every call, so nothing is cached.
 */
#include "toolpanel/grid/ScrollBarGeometry.h"

#include <algorithm>
#include <cstdint>

namespace toolpanel::grid {

ScrollMetrics MeasureScrollBar(const ScrollBarShape& shape, const ScrollState& state)
{
    ScrollMetrics metrics;
    // Example: a 200-pixel bar with 16-pixel parts gives a room of 168.
    metrics.room = std::max(0, shape.length - 2 * shape.partSize);
    // The thumb's share of the room is computed unsigned, as the bar's
    // scroll information is; an empty span gives no thumb rather than a
    // division by zero.
    auto span = static_cast<std::uint32_t>(state.max - state.min + 1);
    // With min 0, max 99 and page 20, the span is 100 and the share is 20 * 168 / 100 = 33.
    std::uint32_t share = span == 0 ? 0 : state.page * static_cast<std::uint32_t>(metrics.room) / span;
    int thumb = static_cast<int>(std::min<std::uint32_t>(share, static_cast<std::uint32_t>(metrics.room)));
    if (thumb < shape.minThumb)
        thumb = shape.minThumb;
    if (metrics.room < shape.minThumb || state.Range() == 0)
        thumb = 0;
    metrics.thumb = thumb;
    metrics.free = metrics.room - thumb;
    // When the arrows fill the whole bar, each arrow takes half of it.
    metrics.arrow = metrics.room > 0 ? shape.partSize : shape.length / 2;
    int range = state.Range();
    // Range 80 with free 168 - 33 = 135 and position 40 gives thumbStart 16 + 5400 / 80 = 83. With
    // no range the thumb sits in the middle.
    metrics.thumbStart = metrics.arrow + (range != 0 ? metrics.free * state.ShownPosition() / range : metrics.free / 2);
    return metrics;
}

CRect ScrollPartRect(const ScrollBarShape& shape, const ScrollState& state, int part)
{
    ScrollMetrics m = MeasureScrollBar(shape, state);
    int from = 0;
    int to = 0;
    switch (part) {
    case ScrollPartUpArrow:
        from = 0;
        to = m.arrow;
        break;
    case ScrollPartTrackBefore:
        from = m.arrow;
        to = m.thumbStart;
        break;
    case ScrollPartThumb:
        from = m.thumbStart;
        to = m.thumbStart + m.thumb;
        break;
    case ScrollPartTrackAfter:
        from = m.thumbStart + m.thumb;
        to = shape.length - m.arrow;
        break;
    default:
        from = shape.length - m.arrow;
        to = shape.length;
        break;
    }
    if (shape.vertical)
        return { 0, from, shape.partSize, to };
    return { from, 0, to, shape.partSize };
}

int HitScrollPart(const ScrollBarShape& shape, const ScrollState& state, POINT point)
{
    // The arrows are tested before the track parts and the thumb, so they win where rectangles
    // overlap.
    for (int part : kScrollBarParts) {
        if (ScrollPartRect(shape, state, part).PtInRect(point))
            return part;
    }
    return ScrollPartNone;
}

int ScrollPositionFromPoint(const ScrollBarShape& shape, const ScrollState& state, POINT dragStart,
    int dragStartPosition, POINT point)
{
    ScrollMetrics m = MeasureScrollBar(shape, state);
    int moved = shape.vertical ? point.y - dragStart.y : point.x - dragStart.x;
    // The move is scaled from the drag start, so rounding never builds up. With range 80 and free
    // 135, a 27-pixel move gives 80 * 27 / 135 = 16.
    int position = m.free != 0 ? state.Range() * moved / m.free : 0;
    position += dragStartPosition;
    if (position < state.min)
        position = state.min;
    if (position > state.Range())
        position = state.Range();
    return position;
}

} // namespace toolpanel::grid
