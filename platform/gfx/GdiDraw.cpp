// Fills, block transfers, rounded rectangles and icons.

#include "platform/base/Lock.h"
#include "platform/gfx/CairoObjects.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/internal/StockObjects.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

using namespace platform::gfx;

namespace {

void FillRectangle(cairo_t* cr, const RECT& rect, COLORREF colour)
{
    SetSourceColour(cr, colour);
    // Width and height come from right minus left and bottom minus top, so a RECT of {10, 20, 30,
    // 25} fills 20 by 5 pixels from (10, 20).
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_fill(cr);
}

// Copies (x, y, width, height) of `source` (its own coordinates) with its
// origin in place, so that a transfer within one surface reads the pixels
// as they were before it writes.
CairoSurface Snapshot(cairo_surface_t* source, double x, double y, double width, double height)
{
    // One pixel more than the rounded-up size, so a part that starts between pixels keeps its last
    // column and row; a 10 x 4 part gives an 11 x 5 copy.
    int w = static_cast<int>(std::ceil(width)) + 1;
    int h = static_cast<int>(std::ceil(height)) + 1;
    CairoSurface copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    // With x = 5, the source's column 5 lands in the copy's column 0.
    cairo_surface_set_device_offset(copy.get(), -std::floor(x), -std::floor(y));
    CairoContext cr(cairo_create(copy.get()));
    // SOURCE copies alpha as it is instead of blending onto the new surface's transparent pixels.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), source, 0, 0);
    cairo_paint(cr.get());
    return copy;
}

BOOL Transfer(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, DWORD rop)
{
    // Only plain copies are supported; any other raster operation fails before a handle is looked
    // up.
    if (rop != SRCCOPY)
        return FALSE;
    // A negative size would mirror on the platform; the system only ever
    // passes one by accident (an empty thumb), so nothing is drawn.
    if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0)
        return FALSE;
    auto dest = FindDC(destHandle);
    auto source = FindDC(sourceHandle);
    if (!dest || !source)
        return FALSE;
    auto destTarget = TargetOf(*dest);
    auto sourceTarget = TargetOf(*source);
    if (!destTarget || !sourceTarget)
        return FALSE;
    // Zero sizes succeed without drawing, but only once both handles have proved valid.
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return TRUE;

    Surface& to = *destTarget->surface;
    Surface& from = *sourceTarget->surface;
    // Both surfaces stay locked through drawing, flushing and the damage report below.
    platform::LockGuardPair guard(destTarget->surface->Lock(), sourceTarget->surface->Lock());

    // The source DC's origin turns the caller's source position into surface coordinates.
    double fromX = sourceTarget->origin.x + sourceX;
    double fromY = sourceTarget->origin.y + sourceY;
    // A transfer within one surface reads from a copy of the source part.
    CairoSurface snapshot;
    if (&to == &from)
        snapshot = Snapshot(from.Cairo(), fromX, fromY, sourceWidth, sourceHeight);
    cairo_surface_t* pixels = snapshot ? snapshot.get() : from.Cairo();

    CairoContext cr(cairo_create(to.Cairo()));
    ApplyTarget(cr.get(), *destTarget);
    CairoPattern pattern(cairo_pattern_create_for_surface(pixels));
    // The matrix maps each destination point to the source: with x = 10, width = 50, fromX = 0 and
    // sourceWidth = 100, scaleX is 2 and the offset is -20, so destination 10 reads source 0 and
    // destination 60 reads source 100.
    double scaleX = static_cast<double>(sourceWidth) / width;
    double scaleY = static_cast<double>(sourceHeight) / height;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, scaleX, 0, 0, scaleY, fromX - x * scaleX, fromY - y * scaleY);
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    cairo_set_source(cr.get(), pattern.get());
    // SOURCE replaces destination pixels, alpha included, instead of blending.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr.get(), x, y, width, height);
    cairo_fill(cr.get());
    // Pattern and context are released first, so drawing has ended when the surface is flushed and
    // its damage reported.
    pattern.reset();
    cr.reset();
    cairo_surface_flush(to.Cairo());
    AddTargetDamageLocked(*destTarget, RECT { x, y, x + width, y + height });
    return TRUE;
}

// A rounded rectangle path over [left, right) x [top, bottom) with corner
// radii rx, ry.
void RoundedPath(cairo_t* cr, double left, double top, double right, double bottom, double rx, double ry)
{
    // Radii are capped at half the side, so a 10-wide box asked for rx = 8 gets 5; a radius of 0
    // or less yields a plain rectangle.
    rx = std::min(rx, (right - left) / 2);
    ry = std::min(ry, (bottom - top) / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        return;
    }
    // Each corner is a unit arc scaled by rx, ry around its centre; save and restore drop the
    // scale once the arc is in the path.
    auto corner = [&](double cx, double cy, double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    };
    // The new sub-path keeps any earlier point from being joined; cairo_arc links each corner to
    // the previous one with a straight side, clockwise from the top right.
    cairo_new_sub_path(cr);
    corner(right - rx, top + ry, -M_PI / 2, 0);
    corner(right - rx, bottom - ry, 0, M_PI / 2);
    corner(left + rx, bottom - ry, M_PI / 2, M_PI);
    corner(left + rx, top + ry, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

} // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brushHandle)
{
    // The brush is resolved before the DC, so a dead brush fails without touching the DC; a hollow
    // brush draws nothing yet returns 1.
    auto brush = FindBrush(brushHandle);
    if (!rect || !brush)
        return 0;
    DcPainter painter(dc);
    if (!painter)
        return 0;
    if (!brush->hollow)
        FillRectangle(painter.cr(), *rect, brush->colour);
    return 1;
}

BOOL ExtTextOutA(HDC dc, int, int, UINT options, const RECT* rect, LPCSTR, UINT count, const INT*)
{
    // Only the opaque fill without text (the framework's FillSolidRect).
    if (count != 0)
        return FALSE;
    DcPainter painter(dc);
    if (!painter)
        return FALSE;
    // Without ETO_OPAQUE or a rectangle nothing is drawn and the call still succeeds; the fill
    // uses the DC's background colour, read under its lock.
    if ((options & ETO_OPAQUE) && rect) {
        COLORREF colour;
        {
            platform::LockGuard guard(painter.dc().lock);
            colour = painter.dc().backgroundColour;
        }
        FillRectangle(painter.cr(), *rect, colour);
    }
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    return Transfer(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
    int sourceHeight, DWORD rop)
{
    return Transfer(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    DcPainter painter(dc);
    if (!painter)
        return FALSE;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<PenObject> pen;
    {
        // Handles are read under the DC's lock since another thread may select objects; the found
        // objects stay alive even if deleted meanwhile.
        platform::LockGuard guard(painter.dc().lock);
        brush = FindBrush(painter.dc().brush);
        pen = FindPen(painter.dc().pen);
    }
    // Corners given in reverse order are swapped, so (30, 20, 10, 5) draws the same as (10, 5, 30,
    // 20).
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    cairo_t* cr = painter.cr();
    // Exact pixels: the frames the system draws are one pixel wide.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The ellipse sizes are diameters, halved here to radii.
    double rx = ellipseWidth / 2.0;
    double ry = ellipseHeight / 2.0;
    // The pen's width becomes the frame thickness; a null pen, or none found, leaves no frame.
    int inset = (pen && pen->style != PS_NULL) ? pen->width : 0;
    if (inset > 0) {
        RoundedPath(cr, left, top, right, bottom, rx, ry);
        // With a filled brush the whole shape is first painted in the pen colour, and the interior
        // is painted over it below, leaving a frame of pen width.
        if (brush && !brush->hollow) {
            SetSourceColour(cr, pen->colour);
            cairo_fill(cr);
        } else {
            // With a hollow brush the outer and inner paths are filled even-odd, so only the ring
            // between them takes the pen colour.
            RoundedPath(cr, left + inset, top + inset, right - inset, bottom - inset, rx - inset, ry - inset);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            SetSourceColour(cr, pen->colour);
            cairo_fill(cr);
            return TRUE;
        }
    }
    // The interior is inset by the pen width, with radii shrunk by the same amount; a 10 x 10 box
    // with a 1-pixel pen gives 8 x 8 from (left + 1, top + 1), and nothing once the frame fills
    // the box.
    if (brush && !brush->hollow && right - left > 2 * inset && bottom - top > 2 * inset) {
        RoundedPath(cr, left + inset, top + inset, right - inset, bottom - inset, rx - inset, ry - inset);
        SetSourceColour(cr, brush->colour);
        cairo_fill(cr);
    }
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON iconHandle)
{
    auto icon = FindIcon(iconHandle);
    if (!icon)
        return FALSE;
    DcPainter painter(dc);
    if (!painter)
        return FALSE;
    // The icon's colour surface is locked while it is read; its own alpha shapes the result and
    // the mask is not used.
    platform::LockGuard guard(icon->colour->Lock());
    cairo_set_source_surface(painter.cr(), icon->colour->Cairo(), x, y);
    cairo_paint(painter.cr());
    return TRUE;
}

BOOL DestroyIcon(HICON icon)
{
    // The kind check keeps DestroyIcon from removing a bitmap, brush or other object by its
    // handle.
    if (!FindIcon(icon))
        return FALSE;
    return platform::gfx::GdiTable::Instance().Remove(HandleValue(icon));
}

BOOL GetIconInfo(HICON iconHandle, ICONINFO* info)
{
    auto icon = FindIcon(iconHandle);
    if (!icon || !info)
        return FALSE;
    // Each surface is copied into a new surface and bitmap handle, so the caller can delete them
    // without touching the icon.
    auto copy = [](const Surface& from) {
        auto to = Surface::Create(from.Width(), from.Height());
        platform::LockGuardPair guard(from.Lock(), to->Lock());
        {
            CairoContext cr(cairo_create(to->Cairo()));
            cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr.get(), from.Cairo(), 0, 0);
            cairo_paint(cr.get());
        }
        return CreateBitmapHandle(std::move(to));
    };
    info->fIcon = TRUE;
    // The hotspot is the centre: a 32 x 32 icon gives (16, 16).
    info->xHotspot = static_cast<DWORD>(icon->colour->Width() / 2);
    info->yHotspot = static_cast<DWORD>(icon->colour->Height() / 2);
    info->hbmColor = copy(*icon->colour);
    info->hbmMask = copy(*icon->mask);
    return TRUE;
}
