#pragma once

// The graphics area's limits, in one list: what outside images and callers
// may ask for before a call refuses instead of allocating.

#include <cstddef>
#include <cstdint>

namespace platform::gfx {

// Largest side and pixel count accepted, for an image and for each GIF
// frame.
constexpr int kMaxImageSide = 16384;
constexpr std::uint64_t kMaxImagePixels = 1u << 25;
// A GIF keeps every frame as a whole screen: all of them together hold at
// most this many pixels, in at most this many frames.
constexpr std::uint64_t kMaxDecodedPixels = 1u << 25;
constexpr size_t kMaxImageFrames = 1024;
// An image file far larger than any image the limits above allow is not
// read at all.
constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t(1) << 28;
// The platform fails bitmaps of absurd sizes; so do we, rather than
// allocate gigabytes.
constexpr int kMaxBitmapSide = 16384;
// The largest global memory block.
constexpr size_t kMaxGlobalBlockBytes = size_t(1) << 30;

} // namespace platform::gfx
