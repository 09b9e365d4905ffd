/*
 * Owns a cairo ARGB32 image surface and a lock that guards its pixels and damage. Resize, Pixel
 * and Fill take that lock themselves, while the Locked methods expect the caller to hold it.
 * Damage accumulates as a Region clipped to the surface; the listener is woken once when a clean
 * surface first gets damage, and the presenter drains it with TakeDamageLocked.
 */
#include "platform/gfx/Surface.h"

#include "platform/base/Lock.h"
#include "platform/gfx/CairoObjects.h"

#include <cairo.h>

#include <algorithm>

namespace platform::gfx {

std::shared_ptr<Surface> Surface::Create(int width, int height)
{
    return std::shared_ptr<Surface>(new Surface(std::max(width, 1), std::max(height, 1)));
}

Surface::Surface(int width, int height)
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
{
}

Surface::~Surface()
{
    cairo_surface_destroy(m_surface);
}

int Surface::Width() const
{
    return cairo_image_surface_get_width(m_surface);
}

int Surface::Height() const
{
    return cairo_image_surface_get_height(m_surface);
}

void Surface::Resize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    platform::LockGuard guard(m_lock);
    if (width == Width() && height == Height())
        return;
    CairoSurface resized(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    {
        CairoContext cr(cairo_create(resized.get()));
        // SOURCE replaces rather than blends, so old pixels are copied as they are; whatever part
        // of the new surface they do not cover stays at the transparent value a new image surface
        // starts with.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr.get(), m_surface, 0, 0);
        cairo_paint(cr.get());
    }
    // The old surface is freed only after its pixels have been copied.
    cairo_surface_destroy(m_surface);
    m_surface = resized.release();
    AddDamageLocked(Region(RECT { 0, 0, width, height }));
}

std::uint32_t Surface::Pixel(int x, int y) const
{
    platform::LockGuard guard(m_lock);
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    cairo_surface_flush(m_surface);
    const unsigned char* row = cairo_image_surface_get_data(m_surface) + static_cast<size_t>(y) * cairo_image_surface_get_stride(m_surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

void Surface::Fill(std::uint32_t pixel)
{
    platform::LockGuard guard(m_lock);
    cairo_surface_flush(m_surface);
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < Height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        std::fill(row, row + Width(), pixel);
    }
    cairo_surface_mark_dirty(m_surface);
    AddDamageLocked(Region(RECT { 0, 0, Width(), Height() }));
}

void Surface::SetDamageListener(std::function<void()> listener)
{
    platform::LockGuard guard(m_lock);
    m_damageListener = std::move(listener);
    // A new listener starts with no damage, so its first damage wakes it.
    m_damage.Clear();
}

void Surface::AddDamageLocked(const Region& area)
{
    if (!m_damageListener)
        return;
    bool wasClean = m_damage.IsEmpty();
    m_damage.Union(area);
    // Damage outside the surface is dropped. The listener runs only on the clean-to-dirty step: a
    // second Add before TakeDamageLocked grows the region without another call.
    m_damage.Intersect(Region(RECT { 0, 0, Width(), Height() }));
    if (wasClean && !m_damage.IsEmpty())
        m_damageListener();
}

Region Surface::TakeDamageLocked()
{
    Region taken = std::move(m_damage);
    // Moving already leaves m_damage holding an empty region; the assignment makes that explicit.
    m_damage = Region();
    return taken;
}

} // namespace platform::gfx
