#pragma once

// Writes pixels as PNG files (RGBA, straight alpha) for screenshots and
// tests. The same pixels always give the same bytes.

#include "platform/base/WinTypes.h"
#include "platform/gfx/Surface.h"

#include <string>

namespace platform::gfx {

enum class PngStatus { Ok, NoPixels, CannotWrite };

// `path` is a native UTF-8 path. Takes the surface's lock.
[[nodiscard]] PngStatus WritePng(const Surface& surface, const std::string& path);
// NoPixels for a handle that is not a bitmap.
[[nodiscard]] PngStatus WriteBitmapPng(HBITMAP bitmap, const std::string& path);

} // namespace platform::gfx
