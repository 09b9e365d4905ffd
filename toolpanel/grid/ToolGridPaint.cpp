// The grid's painting: everything is drawn in WM_ERASEBKGND into one
// memory bitmap of the client's size and copied in one BitBlt, so the grid
// never flickers.

#include "toolpanel/grid/ToolGridCtrl.h"

#include "toolpanel/grid/MemoryCanvas.h"

#include "platform/window/input/Input.h"

using namespace Gdiplus;

// Everything is drawn into the memory canvas and reaches the window only at the final CopyTo;
// returning TRUE tells Windows the background is handled.
BOOL CToolGridCtrl::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    MemoryCanvas canvas(dc, client.Width(), client.Height(), m_background);
    CDC* memory = canvas.dc();

    const bool empty = m_items.empty();
    ::SendMessage(::GetParent(m_hWnd), m_showHintMessage, empty ? 1 : 0, 0);
    if (Bitmap* image = empty ? m_emptyImage.get() : m_listImage.get()) {
        Graphics graphics(memory->GetSafeHdc());
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
        auto width = static_cast<INT>(image->GetWidth());
        auto height = static_cast<INT>(image->GetHeight());
        // The picture is centred: a 300-pixel-wide client and a 100-pixel-wide image give x = 100,
        // and an image larger than the client gets a negative offset and is cut equally on both
        // sides.
        graphics.DrawImage(image, (client.Width() - width) / 2, (client.Height() - height) / 2, 0, 0, width, height,
            UnitPixel);
    }

    // It lives until the function returns, so all cells and the dragged ghost share one decoding
    // of each mark image.
    MarkImagesForOnePaint marks;
    DrawItems(memory, client);
    if (m_draggedItem) {
        // The ghost and the insertion line come after the cells, so they lie on top of them.
        DrawDragged(memory);
        DrawInsertionMark(memory);
    }
    if (m_filesOver)
        DrawInsertionMark(memory);

    canvas.CopyTo(dc);
    return TRUE;
}

void CToolGridCtrl::DrawItems(CDC* dc, const CRect& client)
{
    if (GetColumnCount() == 0)
        return;
    int index = 0;
    for (const auto& owned : m_items) {
        CToolGridItem& item = *owned;
        CRect cell = GetCellRect(index++);
        CRect visible;
        // A cell outside the client shows nothing; its name cannot be
        // pointed at until it is drawn again.
        if (!visible.IntersectRect(&cell, &client)) {
            item.ForgetNameBounds();
            continue;
        }
        GridItemMarks shown = item.GetMarks();
        item.Draw(m_hWnd, dc, cell, shown.band, shown.badge, shown.hover, item.GetNameHover());
    }
}

void CToolGridCtrl::DrawDragged(CDC* dc)
{
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // The ghost is one cell centred on the cursor: an 80 by 90 cell with the cursor at (200, 150)
    // gives (160, 105, 240, 195).
    CRect ghost(cursor.x - m_cellWidth / 2, cursor.y - m_cellHeight / 2, cursor.x + m_cellWidth / 2,
        cursor.y + m_cellHeight / 2);
    // Drawn with band 1 and no badge, hover or name hover, whatever marks the item has in the
    // list.
    m_draggedItem->Draw(m_hWnd, dc, ghost, 1, 0, 0, 0);
}

void CToolGridCtrl::DrawInsertionMark(CDC* dc) const
{
    Graphics graphics(dc->GetSafeHdc());
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    Pen pen(Color(m_markPenColour), static_cast<REAL>(m_markPenWidth));
    graphics.DrawLine(&pen, m_insertionPoint.x, m_insertionPoint.y, m_insertionPoint.x, m_insertionPoint.y + m_cellHeight);
}
