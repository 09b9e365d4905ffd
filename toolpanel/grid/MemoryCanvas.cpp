/*
 * Paints off-screen into a bitmap selected into a memory DC, then copies that bitmap to the real
 * DC in one blit.
 */
#include "toolpanel/grid/MemoryCanvas.h"

MemoryCanvas::MemoryCanvas(CDC* like, int width, int height, COLORREF fill)
    : m_width(width)
    , m_height(height)
{
    m_dc.CreateCompatibleDC(like);
    m_bitmap.CreateCompatibleBitmap(like, width, height);
    m_previous = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, width, height, fill);
}

MemoryCanvas::~MemoryCanvas()
{
    // Putting the old bitmap back first lets m_bitmap, destroyed before m_dc, be deleted while it
    // is not selected into a DC.
    m_dc.SelectObject(m_previous);
}

void MemoryCanvas::CopyTo(CDC* target)
{
    target->BitBlt(0, 0, m_width, m_height, &m_dc, 0, 0, SRCCOPY);
}
