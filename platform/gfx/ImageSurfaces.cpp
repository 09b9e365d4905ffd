/*
 * Copies decoded straight-ARGB pixel buffers into surfaces, converting each pixel on the way. It
 * also builds icon handles from a colour surface plus a mask derived from alpha. Unpremultiply is
 * the inverse step, used when reading pixels back out.
 */
#include "platform/gfx/ImageSurfaces.h"

#include "platform/base/Lock.h"
#include "platform/gfx/GdiHandleTable.h"

#include <cairo.h>

#include <algorithm>

namespace platform::gfx {

namespace {

// Writes under the surface's lock; the flush before and the mark_dirty after the raw writes keep
// cairo's view of the pixels in step. Rows are addressed by stride, which may exceed width times
// four.
template <typename Convert>
std::shared_ptr<Surface> MakeSurface(int width, int height, const std::vector<std::uint32_t>& pixels, Convert convert)
{
    auto surface = Surface::Create(width, height);
    platform::LockGuard guard(surface->Lock());
    cairo_surface_t* target = surface->Cairo();
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            row[x] = convert(pixels[static_cast<size_t>(y) * width + x]);
    }
    cairo_surface_mark_dirty(target);
    return surface;
}

} // namespace

std::uint32_t Unpremultiply(std::uint32_t pixel)
{
    std::uint32_t alpha = pixel >> 24;
    if (alpha == 0)
        return 0;
    if (alpha == 255)
        return pixel;
    // Rounds to nearest and clamps at 255: alpha 128 with channel 64 gives (64*255+64)/128 = 128.
    auto channel = [&](int shift) { return std::min<std::uint32_t>(255, (((pixel >> shift) & 0xFF) * 255 + alpha / 2) / alpha) << shift; };
    return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

std::shared_ptr<Surface> SurfaceFromStraight(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    return MakeSurface(width, height, pixels, Premultiply);
}

HICON CreateIconHandle(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    auto colour = SurfaceFromStraight(width, height, pixels);
    auto mask = MakeSurface(width, height, pixels, [](std::uint32_t pixel) { return (pixel >> 24) ? 0xFF000000u : 0xFFFFFFFFu; });
    return AddGdiObject<HICON>(std::make_shared<IconObject>(std::move(colour), std::move(mask)));
}

} // namespace platform::gfx
