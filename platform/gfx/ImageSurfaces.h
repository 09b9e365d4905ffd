#pragma once

// Turns decoded straight-ARGB pixels into the premultiplied surfaces that
// bitmaps and icons hold.

#include "platform/base/WinTypes.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <vector>

namespace platform::gfx {

// Between straight and premultiplied 0xAARRGGBB. Premultiply sits here so
// that the drawing loops of every image inline it.
inline std::uint32_t Premultiply(std::uint32_t straight)
{
    std::uint32_t alpha = straight >> 24;
    if (alpha == 255)
        return straight;
    if (alpha == 0)
        return 0;
    auto channel = [&](int shift) { return ((((straight >> shift) & 0xFF) * alpha + 127) / 255) << shift; };
    return (alpha << 24) | channel(16) | channel(8) | channel(0);
}
std::uint32_t Unpremultiply(std::uint32_t premultiplied);

// `pixels` holds width x height straight 0xAARRGGBB values.
std::shared_ptr<Surface> SurfaceFromStraight(int width, int height, const std::vector<std::uint32_t>& pixels);
// An icon whose colour bitmap keeps the alpha; the mask is white where the
// icon is transparent and black where it is not.
HICON CreateIconHandle(int width, int height, const std::vector<std::uint32_t>& pixels);

} // namespace platform::gfx
