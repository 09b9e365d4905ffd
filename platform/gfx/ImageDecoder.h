#pragma once

// Decodes PNG (every colour type, tRNS; gAMA ignored so pixels stay exact)
// and GIF (every frame composed onto the logical screen, with its delay)
// into straight ARGB. Input is outside data: every malformation is a
// status, never a crash, and images above the size limits are refused
// before their pixels are allocated (a GIF frame by frame, each frame
// clipped to the logical screen). Thread-safe.

#include "platform/gfx/Limits.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform::gfx {

// Pixels are 0xAARRGGBB, not premultiplied, rows without padding.
struct ImageFrame {
    std::vector<std::uint32_t> pixels;
    // Hundredths of a second (GIF); 0 for stills.
    std::uint32_t delay = 0;
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<ImageFrame> frames;
};

enum class DecodeStatus { Ok, Empty, UnknownFormat, Corrupt, TooLarge };

[[nodiscard]] DecodeStatus DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& image);

} // namespace platform::gfx
