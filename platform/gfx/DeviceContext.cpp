/*
 * Keeps the DeviceContext records behind HDCs in the GDI handle table and implements the
 * platform's DC calls over them. DcPainter turns a handle into a cairo context: FindDC gets the
 * record, TargetOf copies where it draws under the DC lock, the surface lock is taken and
 * ApplyTarget sets clip and origin; its destructor flushes the surface and records damage while
 * that lock is held. Window DCs come from CreateSurfaceDC and end with ReleaseSurfaceDC, memory
 * DCs come from CreateCompatibleDC and end with DeleteDC, and neither release call accepts the
 * other kind.
 */
#include "platform/gfx/DeviceContext.h"

#include "platform/base/Lock.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/internal/StockObjects.h"

#include <cairo.h>

#include <utility>

namespace platform::gfx {

std::shared_ptr<DeviceContext> FindDC(HDC dc)
{
    // Null for an unknown handle or one that names another kind of GDI object.
    return GdiTable::Instance().Get<DeviceContext>(HandleValue(dc), GdiKind::DeviceContext);
}

std::optional<DcTarget> TargetOf(const DeviceContext& dc)
{
    platform::LockGuard guard(dc.lock);
    DcTarget target;
    // A memory DC draws into its selected bitmap's pixels with origin (0, 0) and no clip; a window
    // DC needs a live surface and has its origin and clip copied, so a later UpdateSurfaceDC does
    // not change a painter already made.
    if (dc.memory) {
        if (!dc.bitmap)
            return std::nullopt;
        target.surface = dc.bitmap->pixels;
    } else {
        if (!dc.surface || dc.surface->IsDestroyed())
            return std::nullopt;
        target.surface = dc.surface;
        target.origin = dc.origin;
        target.clip = dc.clip;
    }
    return target;
}

void ApplyTarget(cairo_t* cr, const DcTarget& target)
{
    // All clip rectangles go into one path before cairo_clip, and the clip comes before the
    // translation because it is in surface coordinates.
    if (target.clip) {
        for (const RECT& rect : target.clip->Rects())
            cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        cairo_clip(cr);
    }
    cairo_translate(cr, target.origin.x, target.origin.y);
}

DcPainter::DcPainter(HDC dc)
    : m_dc(FindDC(dc))
{
    if (!m_dc)
        return;
    m_target = TargetOf(*m_dc);
    if (!m_target)
        return;
    // The surface lock is held from here until the painter is destroyed; on either earlier return
    // m_cr stays null and the painter tests false.
    m_surfaceLock.emplace(m_target->surface->Lock());
    m_cr.reset(cairo_create(m_target->surface->Cairo()));
    ApplyTarget(m_cr.get(), *m_target);
}

DcPainter::~DcPainter()
{
    if (m_cr) {
        // The cairo context is destroyed before the flush, and damage is added while
        // m_surfaceLock, destroyed only after this body, still holds the lock
        // AddTargetDamageLocked requires.
        m_cr.reset();
        cairo_surface_flush(m_target->surface->Cairo());
        AddTargetDamageLocked(*m_target, std::nullopt);
    }
}

void AddTargetDamageLocked(const DcTarget& target, const std::optional<RECT>& logical)
{
    Surface& surface = *target.surface;
    Region area(RECT { 0, 0, surface.Width(), surface.Height() });
    if (target.clip)
        area.Intersect(*target.clip);
    // `logical` is shifted into surface coordinates first: origin (100, 50) turns {0, 0, 10, 10}
    // into {100, 50, 110, 60}.
    if (logical) {
        Region placed(*logical);
        placed.Offset(target.origin.x, target.origin.y);
        area.Intersect(placed);
    }
    target.surface->AddDamageLocked(area);
}

void SetSourceColour(cairo_t* cr, COLORREF colour)
{
    // Each 0 to 255 channel is scaled to cairo's 0 to 1, so 255 becomes 1.0.
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

namespace {

HDC AddDC(std::shared_ptr<DeviceContext> dc)
{
    const StockObjects& stock = Stock();
    {
        // Defaults are set before the record goes into the table, so no holder of the handle sees
        // empty brush, pen or font slots.
        platform::LockGuard guard(dc->lock);
        dc->brush = stock.whiteBrush;
        dc->pen = stock.blackPen;
        dc->font = stock.systemFont;
    }
    return AddGdiObject<HDC>(std::move(dc));
}

} // namespace

HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const Region& clip)
{
    if (!surface)
        return nullptr;
    auto dc = std::make_shared<DeviceContext>(DcKind::Window);
    {
        platform::LockGuard guard(dc->lock);
        dc->surface = std::move(surface);
        dc->origin = origin;
        dc->clip = clip;
    }
    return AddDC(std::move(dc));
}

BOOL UpdateSurfaceDC(HDC handle, POINT origin, const Region& clip)
{
    auto dc = FindDC(handle);
    if (!dc)
        return FALSE;
    platform::LockGuard guard(dc->lock);
    if (dc->memory)
        return FALSE;
    dc->origin = origin;
    dc->clip = clip;
    return TRUE;
}

BOOL ReleaseSurfaceDC(HDC handle)
{
    auto dc = FindDC(handle);
    if (!dc || dc->memory)
        return FALSE;
    return GdiTable::Instance().Remove(HandleValue(handle));
}

} // namespace platform::gfx

using namespace platform::gfx;

HDC CreateCompatibleDC(HDC)
{
    // The HDC argument is not read; every memory DC starts with the stock default bitmap selected.
    auto dc = std::make_shared<DeviceContext>(DcKind::Memory);
    {
        platform::LockGuard guard(dc->lock);
        dc->selectedBitmap = Stock().defaultBitmap;
        dc->bitmap = FindBitmap(dc->selectedBitmap);
    }
    return AddDC(std::move(dc));
}

BOOL DeleteDC(HDC handle)
{
    auto dc = FindDC(handle);
    if (!dc || !dc->memory)
        return FALSE;
    return GdiTable::Instance().Remove(HandleValue(handle));
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object)
{
    auto dc = FindDC(handle);
    auto found = GdiTable::Instance().Find(HandleValue(object));
    if (!dc || !found)
        return nullptr;
    auto swap = [&](auto& slot) {
        HGDIOBJ previous = reinterpret_cast<HGDIOBJ>(slot);
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(object);
        return previous;
    };
    platform::LockGuard guard(dc->lock);
    switch (found->kind) {
    case GdiKind::Brush:
        return swap(dc->brush);
    case GdiKind::Pen:
        return swap(dc->pen);
    case GdiKind::Font:
        return swap(dc->font);
    case GdiKind::Bitmap:
        // Bitmaps go only into memory DCs, and `bitmap` is updated with the handle so that
        // TargetOf draws into the new pixels.
        if (!dc->memory)
            return nullptr;
        dc->bitmap = std::static_pointer_cast<BitmapObject>(found);
        return swap(dc->selectedBitmap);
    default:
        return nullptr;
    }
}

COLORREF SetTextColor(HDC handle, COLORREF colour)
{
    auto dc = FindDC(handle);
    if (!dc)
        return CLR_INVALID;
    platform::LockGuard guard(dc->lock);
    return std::exchange(dc->textColour, colour);
}

COLORREF SetBkColor(HDC handle, COLORREF colour)
{
    auto dc = FindDC(handle);
    if (!dc)
        return CLR_INVALID;
    platform::LockGuard guard(dc->lock);
    return std::exchange(dc->backgroundColour, colour);
}

int SetBkMode(HDC handle, int mode)
{
    auto dc = FindDC(handle);
    // Only TRANSPARENT and OPAQUE are accepted; anything else returns 0 and changes nothing.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    platform::LockGuard guard(dc->lock);
    return std::exchange(dc->backgroundMode, mode);
}
