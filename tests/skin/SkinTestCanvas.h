#pragma once

// Fixtures for the skin tests: a memory DC over a bitmap whose pixels the
// tests probe, and images made from pixel functions.

#include "platform/framework/gdi/CDC.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Gdiplus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace testsupport {

constexpr std::uint32_t kBackground = 0xFF808080;

// A `width` x `height` memory DC filled with `background` (opaque ARGB).
class Canvas {
public:
    Canvas(int width, int height, std::uint32_t background = kBackground);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC hdc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    CDC* dc() const { return m_wrapper; }
    // Straight ARGB at (x, y); 0 outside.
    std::uint32_t At(int x, int y) const;
    // How many pixels of the rectangle hold `colour`.
    int Count(const RECT& rect, std::uint32_t colour) const;

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
    CDC* m_wrapper;
};

using PixelFunction = std::function<std::uint32_t(int x, int y)>;

std::unique_ptr<Gdiplus::Bitmap> MakeImage(int width, int height, const PixelFunction& pixel);
inline std::unique_ptr<Gdiplus::Bitmap> SolidImage(int width, int height, std::uint32_t colour)
{
    return MakeImage(width, height, [colour](int, int) { return colour; });
}

// A PNG file of the pixels in a fresh temporary folder, as a system path.
std::string WritePngFile(const std::string& name, int width, int height, const PixelFunction& pixel);
std::string TempPath(const std::string& name);

} // namespace testsupport
