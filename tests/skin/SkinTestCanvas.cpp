/*
 * Provides the skin tests' fixtures. Canvas owns a memory DC with its own bitmap selected and
 * reads pixels back unpremultiplied. MakeImage and WritePngFile fill row-major buffers from a
 * pixel function. TempPath shares one temporary folder across the process.
 */
#include "tests/skin/SkinTestCanvas.h"

#include "platform/files/PathMapping.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/ImageSurfaces.h"
#include "platform/gfx/PngWriter.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace testsupport {

// Each member's initialiser uses the one before it, so this relies on the header declaring them in
// this same order.
Canvas::Canvas(int width, int height, std::uint32_t background)
    : m_dc(CreateCompatibleDC(nullptr))
    , m_bitmap(CreateCompatibleBitmap(m_dc, width, height))
    , m_previous(SelectObject(m_dc, m_bitmap))
    , m_wrapper(CDC::FromHandle(m_dc))
{
    // Converts ARGB to COLORREF by swapping red and blue and dropping alpha. For example,
    // 0xFF112233 becomes 0x332211.
    COLORREF colour = ((background >> 16) & 0xFF) | (background & 0xFF00) | ((background & 0xFF) << 16);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all { 0, 0, width, height };
    FillRect(m_dc, &all, brush);
    DeleteObject(brush);
}

// The earlier bitmap is selected back before m_bitmap is deleted, then the DC goes last.
Canvas::~Canvas()
{
    SelectObject(m_dc, m_previous);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

std::uint32_t Canvas::At(int x, int y) const
{
    // The bitmap's pixels are fetched on every call, so Count makes one fetch per pixel of its
    // rectangle.
    auto pixels = platform::gfx::BitmapPixels(m_bitmap);
    // When the pixels cannot be read, 0 is returned.
    return pixels ? platform::gfx::Unpremultiply(pixels->Pixel(x, y)) : 0;
}

int Canvas::Count(const RECT& rect, std::uint32_t colour) const
{
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x)
            count += At(x, y) == colour ? 1 : 0;
    }
    return count;
}

std::unique_ptr<Gdiplus::Bitmap> MakeImage(int width, int height, const PixelFunction& pixel)
{
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = pixel(x, y);
    }
    // The stride is width * 4 bytes, one 32-bit pixel per column.
    return std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, Gdiplus::PixelFormat32bppARGB,
        reinterpret_cast<BYTE*>(pixels.data()));
}

std::string TempPath(const std::string& name)
{
    // One folder for the process, removed with it at exit.
    static const testsupport::TempFolder folder;
    return folder.System(name);
}

std::string WritePngFile(const std::string& name, int width, int height, const PixelFunction& pixel)
{
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = pixel(x, y);
    }
    // The buffer holds straight, not premultiplied, ARGB.
    auto surface = platform::gfx::SurfaceFromStraight(width, height, pixels);
    std::string path = TempPath(name);
    // EXPECT rather than ASSERT lets the function return the path even when writing fails.
    EXPECT_EQ(platform::gfx::WritePng(*surface, platform::NativePath(path)), platform::gfx::PngStatus::Ok);
    return path;
}

} // namespace testsupport
