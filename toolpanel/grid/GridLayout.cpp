/*
 * Computes the positions of equally sized cells from the client width, margins, gaps, item count
 * and scroll offset. Columns drives every other result. With zero columns there are no rows, every
 * position is (0, 0), and FindInsertion finds nothing. FindInsertion maps a drop point to the
 * index to insert at and the point where the insertion marker is drawn.
 */
#include "toolpanel/grid/GridLayout.h"

namespace toolpanel::grid {

namespace {

// The cells start this far into the client area.
constexpr int kCellInsetX = 5;
constexpr int kCellInsetY = 10;

} // namespace

int GridLayout::Columns() const
{
    int step = cellWidth + horizontalGap;
    if (step == 0)
        return 0;
    // One gap is added because the last column needs none: width 300, cells 60 wide with gap 10
    // and left margin 5 gives (300 + 10 − 10) / 70 = 4 columns.
    int columns = (clientWidth + horizontalGap - 2 * leftMargin) / step;
    return columns > 0 ? columns : 0;
}

int GridLayout::Rows() const
{
    int columns = Columns();
    if (columns == 0)
        return 0;
    // Rounds up: 9 items in 4 columns need 3 rows.
    return count / columns + (count % columns != 0 ? 1 : 0);
}

CPoint GridLayout::PositionOf(int index) const
{
    int columns = Columns();
    if (columns == 0)
        return { 0, 0 };
    // The CPoint's x holds the row and its y holds the column: index 6 in 4 columns gives (1, 2).
    return { index / columns, index % columns };
}

CPoint GridLayout::OriginOf(int index) const
{
    CPoint position = PositionOf(index);
    return { (cellWidth + horizontalGap) * position.y + leftMargin + kCellInsetX,
        (cellHeight + verticalGap) * position.x + topMargin + kCellInsetY };
}

CRect GridLayout::RectOf(int index) const
{
    CPoint origin = OriginOf(index);
    // The scroll offset moves only the vertical edges, shifting every cell up by scrollOffset.
    return { origin.x, origin.y - scrollOffset, origin.x + cellWidth, origin.y + cellHeight - scrollOffset };
}

int GridLayout::ContentHeight() const
{
    int rows = Rows();
    // 3 rows of 80-pixel cells with gap 8 and top margin 4 give 2·8 + 240 + 4 + 10 = 270.
    return (rows - 1) * verticalGap + rows * cellHeight + topMargin + kCellInsetY;
}

std::optional<Insertion> FindInsertion(const GridLayout& layout, POINT point, SIZE screen)
{
    int columns = layout.Columns();
    if (columns == 0)
        return std::nullopt;
    int lastRow = layout.Rows() - 1;
    for (int i = 0; i < layout.count; ++i) {
        CRect cell = layout.RectOf(i);
        int middle = cell.left + cell.Width() / 2;
        CPoint position = layout.PositionOf(i);
        int right = screen.cx;
        // A cell's drop zone reaches right to the middle of the next cell. The last cell of a row
        // and the last cell overall instead reach the screen width.
        if (position.y % columns != columns - 1 && i != layout.count - 1) {
            CRect next = layout.RectOf(i + 1);
            right = next.left + next.Width() / 2;
        }
        int top = cell.top;
        int bottom = cell.bottom;
        // The first row's zone extends up past the screen top and the last row's zone extends down
        // to the screen height, so points above or below the grid still find a cell. A point in
        // the gap between other rows matches none.
        if (position.x == 0)
            top = -screen.cy;
        else if (position.x == lastRow)
            bottom = screen.cy;
        if (point.y < top || point.y > bottom)
            continue;
        if (point.x <= middle)
            return Insertion { cell.TopLeft(), i };
        // On a cell's right half the insertion goes after it, with the marker half a gap to the
        // right of the cell.
        if (point.x <= right)
            return Insertion { CPoint(cell.right + layout.horizontalGap / 2, cell.top), i + 1 };
    }
    return std::nullopt;
}

} // namespace toolpanel::grid
