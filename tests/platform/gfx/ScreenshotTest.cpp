// A composed test window (GDI background and frame, images with alpha
// through GDI+, an elliptic region as clip, Chinese text), written as PNG.
// The file must be the same bytes at every run on the same packages.

#include "platform/base/CodePage.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Gdiplus.h"
#include "platform/gfx/PngWriter.h"
#include "platform/gfx/Surface.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using platform::gfx::Region;
using platform::gfx::Surface;

// Draws the whole test picture onto a new 320 x 200 surface with GDI and GDI+ through one DC that
// covers the surface. A second DC, offset to (180, 90) and clipped to an ellipse, draws the child,
// and the surface is returned.
std::shared_ptr<Surface> ComposeTestWindow()
{
    auto surface = Surface::Create(320, 200);
    HDC dc = platform::gfx::CreateSurfaceDC(surface, { 0, 0 }, Region(RECT { 0, 0, 320, 200 }));
    HBRUSH background = CreateSolidBrush(RGB(232, 240, 250));
    RECT all { 0, 0, 320, 200 };
    FillRect(dc, &all, background);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(11, 33, 56));
    HBRUSH bar = CreateSolidBrush(RGB(23, 76, 126));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, bar);
    RoundRect(dc, 10, 170, 150, 186, 6, 6);

    // Images with alpha: a gradient square, translucent and scaled.
    std::vector<std::uint32_t> pixels(32 * 32);
    // Alpha rises with x and blue with y in steps of 8, while red and green stay fixed: pixel (31,
    // 0) is 0xF8FF4000.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            pixels[static_cast<size_t>(y) * 32 + x] = (static_cast<std::uint32_t>(x * 8) << 24) | 0x00FF4000u | static_cast<std::uint32_t>(y * 8);
    // The stride is 32 pixels of four bytes each.
    Gdiplus::Bitmap image(32, 32, 32 * 4, Gdiplus::PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.DrawImage(&image, 10, 10);
    // The 32 x 32 source is scaled to twice its size into a 64 x 64 box at (50, 10).
    graphics.DrawImage(&image, Gdiplus::Rect(50, 10, 64, 64), 0, 0, 32, 32, Gdiplus::UnitPixel);
    Gdiplus::Pen line(Gdiplus::Color(0xFF000000), 3);
    graphics.DrawLine(&line, 10, 90, 150, 110);

    // Text in the Song face, with a translucent shadow.
    Gdiplus::FontFamily song(u"宋体");
    Gdiplus::Font font(&song, 12, Gdiplus::FontStyleBold);
    Gdiplus::StringFormat format;
    Gdiplus::SolidBrush shadow(Gdiplus::Color(0x80000000));
    Gdiplus::SolidBrush ink(Gdiplus::Color(0xFF174C7E));
    // The shadow sits one pixel right and down and is drawn first, so the ink covers it.
    graphics.DrawString(u"游戏工具箱", -1, &font, Gdiplus::RectF(161, 21, 150, 30), &format, &shadow);
    graphics.DrawString(u"游戏工具箱", -1, &font, Gdiplus::RectF(160, 20, 150, 30), &format, &ink);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(200, 0, 0));
    RECT label { 160, 50, 310, 70 };
    DrawText(dc, GBK("下载中 50%"), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    platform::gfx::ReleaseSurfaceDC(dc);

    // A child drawn through an elliptic clip: only the ellipse shows.
    Region ellipse = Region::Ellipse(RECT { 180, 90, 300, 180 });
    // The child DC's coordinates start at (180, 90), so childAll covers the ellipse's box, and
    // filling all of it shows the clip.
    HDC child = platform::gfx::CreateSurfaceDC(surface, { 180, 90 }, ellipse);
    HBRUSH green = CreateSolidBrush(RGB(40, 160, 80));
    RECT childAll { 0, 0, 120, 90 };
    FillRect(child, &childAll, green);
    platform::gfx::ReleaseSurfaceDC(child);

    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    for (HBRUSH brush : { background, bar, green })
        DeleteObject(brush);
    DeleteObject(pen);
    return surface;
}

// Writes the composed picture as a PNG inside a temporary folder and returns the file's bytes.
std::string RenderToPng(const std::string& name)
{
    testsupport::TempFolder folder;
    const std::string path = folder.Native(name + ".png");
    EXPECT_EQ(platform::gfx::WritePng(*ComposeTestWindow(), path), platform::gfx::PngStatus::Ok);
    return folder.ReadFile(name + ".png");
}

TEST(Screenshot, ComposedWindowIsTheSameBytesEveryTime)
{
    std::string first = RenderToPng("first");
    std::string second;
    // Another thread has its own text context; the pixels must not differ.
    std::thread([&] { second = RenderToPng("second"); }).join();
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first, second);
    // When the variable is set, the first PNG is also copied there for viewing.
    if (const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR"))
        std::ofstream(std::filesystem::path(keep) / "gfx_test_window.png", std::ios::binary) << first;
}

TEST(Screenshot, RegionClipKeepsTheCornersOfTheChild)
{
    auto surface = ComposeTestWindow();
    // (240, 135) is the ellipse's centre, filled with RGB(40, 160, 80).
    EXPECT_EQ(surface->Pixel(240, 135), 0xFF28A050u); // inside the ellipse
    // (181, 91) lies inside the child's rectangle but outside the ellipse, so it keeps the
    // background RGB(232, 240, 250).
    EXPECT_EQ(surface->Pixel(181, 91), 0xFFE8F0FAu); // corner: the background
    // The image's corner pixel has alpha 0, yet the result must stay opaque.
    EXPECT_EQ(surface->Pixel(10, 10) >> 24, 0xFFu);   // blended over the opaque background
}

// Four threads each fill their own 16-pixel column through a DC offset and clipped to that column,
// while also creating memory DCs and blitting into them. The columns must not bleed into each
// other.
TEST(Surface, DrawingFromSeveralThreadsAtOnce)
{
    auto surface = Surface::Create(64, 64);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread copies the shared_ptr, which keeps the surface alive.
        threads.emplace_back([surface, t] {
            HDC dc = platform::gfx::CreateSurfaceDC(surface, { t * 16, 0 }, Region(RECT { t * 16, 0, t * 16 + 16, 64 }));
            HBRUSH brush = CreateSolidBrush(RGB(static_cast<BYTE>(t * 60), 0, 0));
            for (int i = 0; i < 50; ++i) {
                RECT rect { 0, 0, 64, 64 };
                // The rectangle spans 64 pixels from the DC's origin, and the clip keeps only this
                // thread's column.
                FillRect(dc, &rect, brush);
                HDC memory = CreateCompatibleDC(dc);
                HBITMAP bitmap = CreateCompatibleBitmap(dc, 16, 16);
                HGDIOBJ old = SelectObject(memory, bitmap);
                BitBlt(memory, 0, 0, 16, 16, dc, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                DeleteObject(bitmap);
                DeleteDC(memory);
            }
            DeleteObject(brush);
            platform::gfx::ReleaseSurfaceDC(dc);
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(surface->Pixel(t * 16 + 8, 30), 0xFF000000u | (static_cast<std::uint32_t>(t * 60) << 16));
}

} // namespace
