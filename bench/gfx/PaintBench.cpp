// A full repaint of an 800 x 600 window that decodes and draws 100 PNG
// icons (the skin code decodes at every paint), against decoding the same
// icons alone. The ratio of the two tells what drawing adds to decoding.

#include "platform/gfx/Gdi.h"
#include "platform/gfx/Gdiplus.h"
#include "platform/gfx/PngWriter.h"
#include "platform/gfx/Surface.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using platform::gfx::Region;
using platform::gfx::Surface;

constexpr int kIcons = 100;

// 64 x 64 icons with a soft alpha edge, each in its own colour.
const std::vector<std::vector<std::uint8_t>>& Icons()
{
    // Builds the icons once per process, on first call. Each is drawn with GDI+ into a 64 x 64
    // surface, written as PNG to a temporary file named with the process id, and read back as
    // bytes. The one file is reused for every icon and removed at the end.
    static auto* icons = [] {
        auto* all = new std::vector<std::vector<std::uint8_t>>();
        auto path = std::filesystem::temp_directory_path() / ("travik_bench_icon_" + std::to_string(getpid()) + ".png");
        for (int i = 0; i < kIcons; ++i) {
            auto surface = Surface::Create(64, 64);
            HDC dc = platform::gfx::CreateSurfaceDC(surface, { 0, 0 }, Region(RECT { 0, 0, 64, 64 }));
            Gdiplus::Graphics graphics(dc);
            // An outer square at alpha 0xC0 and an opaque inner square, both coloured from i, so
            // icon 1 gets 0x020406 outside and 0xFCFDFE inside.
            Gdiplus::SolidBrush fill(Gdiplus::Color(0xC0000000u | static_cast<Gdiplus::ARGB>(i * 0x020406)));
            graphics.FillRectangle(&fill, 4, 4, 56, 56);
            Gdiplus::SolidBrush core(Gdiplus::Color(0xFF000000u | static_cast<Gdiplus::ARGB>(0xFFFFFF - i * 0x030201)));
            graphics.FillRectangle(&core, 12, 12, 40, 40);
            platform::gfx::ReleaseSurfaceDC(dc);
            (void)platform::gfx::WritePng(*surface, path.string());
            std::ifstream file(path, std::ios::binary);
            all->emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        std::filesystem::remove(path);
        return all;
    }();
    return *icons;
}

std::unique_ptr<Gdiplus::Bitmap> Decode(const std::vector<std::uint8_t>& bytes)
{
    // Copies the bytes into movable global memory and decodes through a stream over it. Passing
    // TRUE to CreateStreamOnHGlobal makes releasing the stream free that memory.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(block, TRUE, &stream);
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(stream);
    stream->Release();
    return bitmap;
}

void DecodeOnly(benchmark::State& state)
{
    const auto& icons = Icons();
    for (auto _ : state) {
        for (const auto& bytes : icons) {
            auto bitmap = Decode(bytes);
            benchmark::DoNotOptimize(bitmap->GetWidth());
        }
    }
    // Counting 100 icons per iteration lets both benchmarks report icons per second.
    state.SetItemsProcessed(state.iterations() * kIcons);
}
BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond);

void FullRepaint(benchmark::State& state)
{
    const auto& icons = Icons();
    auto surface = Surface::Create(800, 600);
    HDC window = platform::gfx::CreateSurfaceDC(surface, { 0, 0 }, Region(RECT { 0, 0, 800, 600 }));
    HBRUSH background = CreateSolidBrush(RGB(240, 244, 250));
    Gdiplus::FontFamily family(u"宋体");
    Gdiplus::Font font(&family, 9);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisWord);
    Gdiplus::SolidBrush text(Gdiplus::Color(0xFF000000));
    for (auto _ : state) {
        // Off-screen first, then one copy to the window, as the grid paints.
        HDC memory = CreateCompatibleDC(window);
        // The bitmap is made compatible with the window DC, not the fresh memory DC, so it takes
        // the surface's format instead of one-bit monochrome.
        HBITMAP bitmap = CreateCompatibleBitmap(window, 800, 600);
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT all { 0, 0, 800, 600 };
        FillRect(memory, &all, background);
        Gdiplus::Graphics graphics(memory);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        for (int i = 0; i < kIcons; ++i) {
            // Ten cells of 80 x 60 per row: icon 23 sits at (240, 120), its 64 x 64 image is
            // scaled to 40 x 40 at (250, 122), and its label goes in the 60 x 16 box at y 164.
            int x = (i % 10) * 80;
            int y = (i / 10) * 60;
            // Decoding happens on every paint, which is the cost DecodeOnly isolates.
            auto icon = Decode(icons[static_cast<size_t>(i)]);
            graphics.DrawImage(icon.get(), Gdiplus::Rect(x + 10, y + 2, 40, 40), 0, 0, 64, 64, Gdiplus::UnitPixel);
            graphics.DrawString(u"工具名称", -1, &font, Gdiplus::RectF(float(x), float(y + 44), 60, 16), &format, &text);
        }
        BitBlt(window, 0, 0, 800, 600, memory, 0, 0, SRCCOPY);
        // The old bitmap goes back into the DC before the new one is deleted, since a bitmap still
        // selected into a DC cannot be deleted.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    DeleteObject(background);
    platform::gfx::ReleaseSurfaceDC(window);
    state.SetItemsProcessed(state.iterations() * kIcons);
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);

} // namespace
