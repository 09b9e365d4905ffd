/*
 * Paints the scroll bar from one strip image and handles its mouse input. Presses, hovering and
 * captures change m_partStates and m_pressedPart. The pure geometry functions turn m_info and
 * Shape into rectangles and positions. SendScroll reports to the parent the way a system bar does.
 * Pressing an arrow or a track part starts a 500 ms delay timer, then a 100 ms repeat timer.
 * EndPress stops whichever timer is running.
 */
#include "toolpanel/grid/SkinScrollBar.h"

#include "skin/painter/SkinImageLoad.h"

#include "platform/framework/gdi/CDC.h"
#include "platform/window/input/Input.h"

using namespace Gdiplus;
using namespace toolpanel::grid;

namespace {

enum PartState : int { PartNormal = 0, PartHovered = 1, PartPressed = 2 };

// The strip's columns.
int StripColumn(int part)
{
    switch (part) {
    case ScrollPartUpArrow:
    case ScrollPartDownArrow:
        return 0;
    case ScrollPartTrackBefore:
    case ScrollPartTrackAfter:
        return 2;
    case ScrollPartThumb:
        return 1;
    default:
        return 0;
    }
}

// An image as an opaque bitmap in a memory DC, for StretchBlt.
class BlitSource {
public:
    BlitSource(CDC* like, Bitmap& image)
    {
        // Color(0) is the background the image's alpha is flattened onto, so the copy is opaque.
        image.GetHBITMAP(Color(0), &m_bitmap);
        m_dc = CreateCompatibleDC(like->GetSafeHdc());
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~BlitSource()
    {
        // The bitmap is taken out of the DC before the DC and then the bitmap are deleted.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    BlitSource(const BlitSource&) = delete;
    BlitSource& operator=(const BlitSource&) = delete;

    void Copy(HDC target, const CRect& to, int x, int y, int width, int height) const
    {
        StretchBlt(target, to.left, to.top, to.Width(), to.Height(), m_dc, x, y, width, height, SRCCOPY);
    }

private:
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};

} // namespace

BEGIN_MESSAGE_MAP(CSkinScrollBar, CScrollBar)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_MOUSELEAVE()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CSkinScrollBar::CSkinScrollBar()
{
    // Every part gets a state entry before the first paint or hover loop.
    for (int part : kScrollBarParts)
        m_partStates[part] = PartNormal;
}

CSkinScrollBar::~CSkinScrollBar() = default;

void CSkinScrollBar::SetImage(UINT resourceId, const CString& type, int corner, int minThumb)
{
    m_strip = LoadSkinImageFromResource(resourceId, type);
    if (!m_strip || m_strip->GetWidth() == 0) {
        m_strip.reset();
        return;
    }
    // A strip 48 pixels wide gives 16-pixel parts.
    m_partSize = static_cast<int>(m_strip->GetWidth()) / 3;
    m_corner = corner;
    m_minThumb = minThumb;
}

ScrollBarShape CSkinScrollBar::Shape() const
{
    CRect client;
    GetClientRect(&client);
    ScrollBarShape shape;
    shape.vertical = (GetStyle() & SBS_VERT) != 0;
    shape.length = shape.vertical ? client.Height() : client.Width();
    shape.partSize = m_partSize;
    shape.minThumb = m_minThumb;
    return shape;
}

CRect CSkinScrollBar::PartRect(int part) const
{
    return ScrollPartRect(Shape(), m_info, part);
}

int CSkinScrollBar::HitPart(CPoint point) const
{
    return HitScrollPart(Shape(), m_info, point);
}

void CSkinScrollBar::SendScroll(WORD code, WORD position) const
{
    UINT message = (GetStyle() & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    ::SendMessage(::GetParent(m_hWnd), message, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDBLCLK:
        // The second press of a double click is no press at all.
        return 1;
    // The scroll information is kept in m_info rather than passed on; wParam asks for a redraw.
    case SBM_SETSCROLLINFO: {
        const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!info)
            return 0;
        if (info->fMask & SIF_PAGE)
            m_info.page = info->nPage;
        if (info->fMask & SIF_POS)
            m_info.pos = info->nPos;
        if (info->fMask & SIF_RANGE) {
            m_info.min = info->nMin;
            m_info.max = info->nMax;
        }
        if (wParam)
            Invalidate();
        return 1;
    }
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!info)
            return 0;
        if (info->fMask & SIF_PAGE)
            info->nPage = m_info.page;
        if (info->fMask & SIF_POS)
            info->nPos = m_info.pos;
        // Outside a thumb drag this reports -1.
        if (info->fMask & SIF_TRACKPOS)
            info->nTrackPos = m_info.track;
        if (info->fMask & SIF_RANGE) {
            info->nMin = m_info.min;
            info->nMax = m_info.max;
        }
        return 1;
    }
    default:
        return CScrollBar::WindowProc(message, wParam, lParam);
    }
}

void CSkinScrollBar::OnLButtonDown(UINT, CPoint point)
{
    // The capture is taken even when no part is hit, so the button's release still comes here.
    SetCapture();
    int part = HitPart(point);
    if (part == ScrollPartNone)
        return;
    m_partStates[part] = PartPressed;
    m_pressedPart = part;
    if (part == ScrollPartThumb) {
        m_dragStart = point;
        // The drag starts with the track position equal to the current position, and later moves
        // are measured against m_dragStart.
        m_info.track = m_info.pos;
        m_dragStartPosition = m_info.pos;
    } else {
        // The part code is sent as the scroll code; for example, the up arrow sends SB_LINEUP and
        // the track before the thumb sends SB_PAGEUP.
        SendScroll(static_cast<WORD>(part), 0);
        m_armed = TRUE;
        SetTimer(RepeatDelayTimer, 500);
    }
    Invalidate();
}

void CSkinScrollBar::EndPress()
{
    // The timer to stop depends on the phase: the repeat timer once repeating has begun, otherwise
    // the delay timer.
    if (m_pressedPart == ScrollPartThumb) {
        m_info.track = -1;
    } else if (m_repeating) {
        KillTimer(RepeatTimer);
        m_repeating = FALSE;
    } else {
        KillTimer(RepeatDelayTimer);
    }
    m_pressedPart = ScrollPartNone;
}

void CSkinScrollBar::OnLButtonUp(UINT, CPoint point)
{
    // The press is over before the capture goes, so losing the capture
    // here ends nothing more.
    EndPress();
    int part = HitPart(point);
    if (part != ScrollPartNone)
        m_partStates[part] = PartHovered;
    ReleaseCapture();
    Invalidate();
}

void CSkinScrollBar::OnCaptureChanged(CWnd*)
{
    // A capture lost after OnLButtonUp's EndPress finds no pressed part and returns here.
    if (m_pressedPart == ScrollPartNone)
        return;
    EndPress();
    for (auto& [part, state] : m_partStates)
        state = PartNormal;
    Invalidate();
}

void CSkinScrollBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_trackingLeave) {
        // TME_LEAVE asks for one WM_MOUSELEAVE. The flag is cleared in OnMouseLeave, so tracking
        // is asked for again on the next move.
        TRACKMOUSEEVENT track { sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 1 };
        TrackMouseEvent(&track);
        m_trackingLeave = TRUE;
    }
    int part = HitPart(point);
    if (m_pressedPart == ScrollPartThumb) {
        int position = ScrollPositionFromPoint(Shape(), m_info, m_dragStart, m_dragStartPosition, point);
        // An unchanged position sends no message and causes no repaint.
        if (position == m_info.track)
            return;
        m_info.track = position;
        Invalidate();
        // The thumb is repainted before the parent hears of the move, so it follows the pointer
        // without waiting.
        UpdateWindow();
        SendScroll(SB_THUMBTRACK, static_cast<WORD>(m_info.track));
        return;
    }
    if (part != ScrollPartNone) {
        for (auto& [code, state] : m_partStates) {
            if (code == part)
                state = state == PartNormal ? PartHovered : state;
            else
                state = PartNormal;
        }
    }
    Invalidate();
}

void CSkinScrollBar::OnMouseLeave()
{
    m_trackingLeave = FALSE;
    for (auto& [part, state] : m_partStates)
        state = PartNormal;
    Invalidate();
}

void CSkinScrollBar::OnTimer(UINT_PTR id)
{
    if (id == RepeatDelayTimer) {
        KillTimer(RepeatDelayTimer);
        // After the 500 ms delay, repetition runs every 100 ms.
        m_repeating = TRUE;
        SetTimer(RepeatTimer, 100);
    } else if (id == RepeatTimer && m_armed) {
        switch (m_pressedPart) {
        case ScrollPartUpArrow:
            if (m_info.pos == m_info.min)
                KillTimer(RepeatTimer);
            else
                SendScroll(SB_LINEUP, 0);
            break;
        case ScrollPartDownArrow:
            if (m_info.pos == m_info.max)
                KillTimer(RepeatTimer);
            else
                SendScroll(SB_LINEDOWN, 0);
            break;
        case ScrollPartTrackBefore:
        case ScrollPartTrackAfter: {
            CPoint cursor;
            GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            // Paging stops once the thumb has reached the cursor.
            if (PartRect(ScrollPartThumb).PtInRect(cursor))
                KillTimer(RepeatTimer);
            else
                SendScroll(static_cast<WORD>(m_pressedPart), 0);
            break;
        }
        default:
            break;
        }
    }
    Default();
}

std::unique_ptr<Bitmap> CSkinScrollBar::GetPartImage(int part, int state) const
{
    if (!m_strip)
        return nullptr;
    std::unique_ptr<Bitmap> image(
        m_strip->Clone(StripColumn(part) * m_partSize, state * m_partSize, m_partSize, m_partSize, m_strip->GetPixelFormat()));
    if (!image)
        return nullptr;
    if (part == ScrollPartDownArrow)
        image->RotateFlip(Rotate180FlipNone);
    if (!(GetStyle() & SBS_VERT))
        image->RotateFlip(Rotate90FlipX);
    return image;
}

void CSkinScrollBar::DrawPart(CDC* dc, int part, int state) const
{
    std::unique_ptr<Bitmap> image = GetPartImage(part, state);
    if (!image)
        return;
    BlitSource source(dc, *image);
    source.Copy(dc->GetSafeHdc(), PartRect(part), 0, 0, static_cast<int>(image->GetWidth()),
        static_cast<int>(image->GetHeight()));
}

void CSkinScrollBar::DrawThumb(CDC* dc, int state) const
{
    std::unique_ptr<Bitmap> image = GetPartImage(ScrollPartThumb, state);
    if (!image)
        return;
    const CRect thumb = PartRect(ScrollPartThumb);
    const int c = m_corner;
    const int iw = static_cast<int>(image->GetWidth());
    const int ih = static_cast<int>(image->GetHeight());
    const int x = thumb.left;
    const int y = thumb.top;
    const int xr = thumb.right;
    const int yb = thumb.bottom;
    HDC target = dc->GetSafeHdc();
    {
        BlitSource source(dc, *image);
        // The four edges and the middle are stretched opaque. With c = 3 and a 16-pixel image, the
        // 10 x 10 middle fills the thumb's inner rectangle.
        source.Copy(target, CRect(x, y + c, x + c, yb - c), 0, c, c, ih - 2 * c);
        source.Copy(target, CRect(xr - c, y + c, xr, yb - c), iw - c, c, c, ih - 2 * c);
        source.Copy(target, CRect(x + c, y, xr - c, y + c), c, 0, iw - 2 * c, c);
        source.Copy(target, CRect(x + c, yb - c, xr - c, yb), c, ih - c, iw - 2 * c, c);
        source.Copy(target, CRect(x + c, y + c, xr - c, yb - c), c, c, iw - 2 * c, ih - 2 * c);
    }
    // The corners keep their transparency.
    Graphics graphics(target);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    // Each corner is drawn unscaled at c x c pixels.
    graphics.DrawImage(image.get(), x, y, 0, 0, c, c, UnitPixel);
    graphics.DrawImage(image.get(), xr - c, y, iw - c, 0, c, c, UnitPixel);
    graphics.DrawImage(image.get(), x, yb - c, 0, ih - c, c, c, UnitPixel);
    graphics.DrawImage(image.get(), xr - c, yb - c, iw - c, ih - c, c, c, UnitPixel);
}

void CSkinScrollBar::OnPaint()
{
    CPaintDC dc(this);
    // The thumb comes last in kScrollBarParts, so it is painted over the track parts.
    for (int part : kScrollBarParts) {
        int state = m_partStates[part];
        if (part == ScrollPartThumb)
            DrawThumb(&dc, state);
        else
            DrawPart(&dc, part, state);
    }
}
