#pragma once

// The tool grid's geometry: how many columns fit, where each cell lies
// (scrolled by the offset), how tall the content is, and where a dragged
// item or dropped files would go in. Pure functions of the numbers; with
// no column nothing is laid out and nothing divides by the column count.

#include "platform/base/WinTypes.h"
#include "platform/framework/core/CRect.h"

#include <optional>

namespace toolpanel::grid {

struct GridLayout {
    int cellWidth = 0;
    int cellHeight = 0;
    int leftMargin = 0;
    int topMargin = 0;
    int horizontalGap = 6;
    int verticalGap = 10;
    int clientWidth = 0;
    int count = 0;
    int scrollOffset = 0;

    // 0 when not even one cell fits (or the cells have no width).
    int Columns() const;
    // 0 without columns.
    int Rows() const;
    // Row and column of an index; (0, 0) without columns.
    CPoint PositionOf(int index) const;
    // Where the cell starts in the unscrolled content.
    CPoint OriginOf(int index) const;
    // The cell in client coordinates, moved up by the scroll offset.
    CRect RectOf(int index) const;
    int ContentHeight() const;
};

struct Insertion {
    // The top of the insertion mark.
    CPoint point;
    // The list index in front of which the item lands.
    int dropIndex = -1;
};

// The insertion at a client point: in front of the cell whose left half
// holds it, or after the cell whose right half (up to the next cell's
// middle, or the screen's edge at the end of a row) holds it. The first
// row reaches up and the last row down to the screen's height; a point in
// the gap between two rows finds nothing.
std::optional<Insertion> FindInsertion(const GridLayout& layout, POINT point, SIZE screen);

} // namespace toolpanel::grid
