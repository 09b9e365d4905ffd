// The background of a skinned dialog, painted as every skinned window paints
// it: the updater's window (300 x 320) with its built-in skin, the sliced
// background, the top bar, two separators and the logo, each image decoded
// at the paint, through `CSkinDrawing` into an off-screen DC. Beside it the
// same work done directly: the same PNG bytes decoded by libpng and the same
// areas painted by cairo with the same filters. Both sides run in this
// process, interleaved, for each draw mode the skins use (0 the GDI stretch
// of every dialog background, 1 the GDI+ stretch, 2 tiling); both results
// must be the same pixels, and the program prints the CPU time of a paint
// on each side and their ratio.
//
//   build/default/bench/gfx/bench_gfx_skin_dialog [seconds per side]

#include "platform/framework/gdi/CDC.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/ImageSurfaces.h"
#include "platform/gfx/Surface.h"
#include "platform/resources/Resources.h"
#include "skin/painter/SkinDrawing.h"
#include "skin/painter/SkinImageDraw.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 320;

// The updater's skin ids, as its manifest and its dialog name them.
constexpr UINT kBackground = 133;
constexpr UINT kTopBar = 139;
constexpr UINT kSeparator = 137;
constexpr UINT kLogo = 136;

double CpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The PNG bytes of a resource of this program.
std::vector<std::uint8_t> ResourceBytes(UINT id)
{
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(id), "PNG");
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const auto* data = static_cast<const std::uint8_t*>(LockResource(loaded));
    if (!data) {
        std::fprintf(stderr, "resource %u is missing\n", id);
        std::exit(2);
    }
    return { data, data + SizeofResource(nullptr, found) };
}

// --- the direct side: libpng and cairo ---------------------------------------

struct CairoImage {
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    ~CairoImage() { cairo_surface_destroy(surface); }
};

// Decodes straight BGRA with libpng and premultiplies it, as the layer does.
std::unique_ptr<CairoImage> DecodeWithLibpng(const std::vector<std::uint8_t>& bytes)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return nullptr;
    png.format = PNG_FORMAT_BGRA;
    auto image = std::make_unique<CairoImage>();
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image->width, image->height);
    unsigned char* data = cairo_image_surface_get_data(image->surface);
    const int stride = cairo_image_surface_get_stride(image->surface);
    if (!png_image_finish_read(&png, nullptr, data, stride, nullptr))
        return nullptr;
    for (int y = 0; y < image->height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image->width; ++x)
            row[x] = platform::gfx::Premultiply(row[x]);
    }
    cairo_surface_mark_dirty(image->surface);
    return image;
}

// The image composited over black, as GDI's stretch of the skins sees it.
cairo_surface_t* OverBlack(const CairoImage& image)
{
    cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_t* cr = cairo_create(opaque);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, image.surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return opaque;
}

struct Area {
    int x, y, width, height;
};

// One destination area from one source area, by draw mode, with the filters
// the layer's GDI and GDI+ use.
void PaintArea(cairo_t* cr, const CairoImage& image, cairo_surface_t* overBlack, Area dest, Area source, int mode)
{
    if (dest.width <= 0 || dest.height <= 0 || source.width <= 0 || source.height <= 0)
        return;
    cairo_save(cr);
    if (mode == SkinDrawModeTiled) {
        // Whole tiles from the corner; a partial last row holds only the
        // full row's whole tiles, as the skins tile.
        const int width = std::min(dest.width, 4096);
        const int height = std::min(dest.height, 4096);
        const int fullRows = height / source.height;
        const int wholeColumns = width / source.width;
        cairo_surface_t* part = cairo_surface_create_for_rectangle(image.surface, source.x, source.y, source.width, source.height);
        cairo_pattern_t* tiles = cairo_pattern_create_for_surface(part);
        cairo_pattern_set_extend(tiles, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t matrix;
        cairo_matrix_init_translate(&matrix, -dest.x, -dest.y);
        cairo_pattern_set_matrix(tiles, &matrix);
        cairo_set_source(cr, tiles);
        cairo_rectangle(cr, dest.x, dest.y, width, fullRows * source.height);
        cairo_rectangle(cr, dest.x, dest.y + fullRows * source.height, wholeColumns * source.width, height % source.height);
        cairo_fill(cr);
        cairo_pattern_destroy(tiles);
        cairo_surface_destroy(part);
        cairo_restore(cr);
        return;
    }
    const bool gdi = mode == SkinDrawModeGdiStretch;
    cairo_surface_t* from = gdi ? overBlack
                                : cairo_surface_create_for_rectangle(image.surface, source.x, source.y, source.width, source.height);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(from);
    const double scaleX = double(source.width) / dest.width;
    const double scaleY = double(source.height) / dest.height;
    const double offsetX = gdi ? source.x : 0;
    const double offsetY = gdi ? source.y : 0;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, scaleX, 0, 0, scaleY, offsetX - dest.x * scaleX, offsetY - dest.y * scaleY);
    cairo_pattern_set_matrix(pattern, &matrix);
    const bool unscaled = dest.width == source.width && dest.height == source.height;
    cairo_pattern_set_filter(pattern, gdi || unscaled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    if (!gdi)
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    if (gdi)
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, dest.x, dest.y, dest.width, dest.height);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    if (!gdi)
        cairo_surface_destroy(from);
    cairo_restore(cr);
}

void PaintUnscaled(cairo_t* cr, const CairoImage& image, int x, int y, Area source)
{
    PaintArea(cr, image, nullptr, { x, y, source.width, source.height }, source, SkinDrawModeGdiplusStretch);
}

struct Skin {
    std::vector<std::uint8_t> background;
    std::vector<std::uint8_t> topBar;
    std::vector<std::uint8_t> separator;
    std::vector<std::uint8_t> logo;
};

// The sliced background over the whole client: margins 31 at the top, the
// others split evenly around a middle of one pixel.
void PaintPiece(cairo_t* cr, const std::vector<std::uint8_t>& bytes, int mode)
{
    auto image = DecodeWithLibpng(bytes);
    cairo_surface_t* overBlack = mode == SkinDrawModeGdiStretch ? OverBlack(*image) : nullptr;
    const int wi = image->width;
    const int hi = image->height;
    const int t = 31;
    const int b = hi - t - 1;
    const int l = (wi - 1) / 2;
    const int r = l;
    const int midW = wi - l - r;
    const int midH = hi - t - b;
    const int bandW = kWidth - r - l;
    const int bandH = kHeight - b - t;
    PaintArea(cr, *image, overBlack, { 0, t, l, bandH }, { 0, t, l, midH }, mode);
    PaintArea(cr, *image, overBlack, { kWidth - r, t, r, bandH }, { wi - r, t, r, midH }, mode);
    PaintArea(cr, *image, overBlack, { l, 0, bandW, t }, { l, 0, midW, t }, mode);
    PaintArea(cr, *image, overBlack, { l, kHeight - b, bandW, b }, { l, hi - b, midW, b }, mode);
    PaintArea(cr, *image, overBlack, { l, t, bandW, bandH }, { l, t, midW, midH }, mode);
    PaintUnscaled(cr, *image, 0, 0, { 0, 0, l, t });
    PaintUnscaled(cr, *image, kWidth - r, 0, { wi - r, 0, r, t });
    PaintUnscaled(cr, *image, 0, kHeight - b, { 0, hi - b, l, b });
    PaintUnscaled(cr, *image, kWidth - r, kHeight - b, { wi - r, hi - b, r, b });
    if (overBlack)
        cairo_surface_destroy(overBlack);
}

// A whole image into (x, y) up to the right edge less `fromRight`, at its
// own height.
void PaintRect(cairo_t* cr, const std::vector<std::uint8_t>& bytes, int x, int y, int fromRight, int mode)
{
    auto image = DecodeWithLibpng(bytes);
    cairo_surface_t* overBlack = mode == SkinDrawModeGdiStretch ? OverBlack(*image) : nullptr;
    PaintArea(cr, *image, overBlack, { x, y, kWidth - fromRight - x, image->height }, { 0, 0, image->width, image->height },
        mode);
    if (overBlack)
        cairo_surface_destroy(overBlack);
}

void PaintDirectly(cairo_surface_t* target, const Skin& skin, int mode)
{
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PaintPiece(cr, skin.background, mode);
    PaintRect(cr, skin.topBar, 2, 30, 3, mode);
    PaintRect(cr, skin.separator, 10, 60, 50, mode);
    PaintRect(cr, skin.separator, 10, 210, 50, mode);
    auto logo = DecodeWithLibpng(skin.logo);
    PaintUnscaled(cr, *logo, 5, 0, { 0, 0, logo->width, logo->height });
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

// --- the layer's side: CSkinDrawing -------------------------------------------

CSkinDrawing DialogSkin(int mode)
{
    const CString png("PNG");
    CSkinDrawing drawing;
    drawing.AddPieceFromResource(kBackground, png, 31, TRUE, RECT { 0, 0, 0, 0 }, mode);
    drawing.AddImageRect(kTopBar, png, RECT { 2, 30, -3, 0 }, FALSE, FALSE, mode, 0);
    drawing.AddImageRect(kSeparator, png, RECT { 10, 60, -50, 0 }, FALSE, FALSE, mode, 0);
    drawing.AddImageRect(kSeparator, png, RECT { 10, 210, -50, 0 }, FALSE, FALSE, mode, 0);
    drawing.AddImage(kLogo, png, 5, 0, 0);
    return drawing;
}

// The skinned window's paint: an off-screen bitmap filled white, the
// skin's images into it.
class LayerPaint {
public:
    LayerPaint()
        : m_dc(CreateCompatibleDC(nullptr))
        , m_bitmap(CreateCompatibleBitmap(m_dc, kWidth, kHeight))
        , m_previous(SelectObject(m_dc, m_bitmap))
        , m_white(CreateSolidBrush(RGB(255, 255, 255)))
    {
    }
    ~LayerPaint()
    {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteObject(m_white);
        DeleteDC(m_dc);
    }

    void Paint(CSkinDrawing& drawing)
    {
        RECT all { 0, 0, kWidth, kHeight };
        FillRect(m_dc, &all, m_white);
        drawing.DrawImages(nullptr, CDC::FromHandle(m_dc), 0, 0, kWidth, kHeight);
    }

    std::shared_ptr<platform::gfx::Surface> Pixels() const { return platform::gfx::BitmapPixels(m_bitmap); }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
    HBRUSH m_white;
};

// --- the run -------------------------------------------------------------------

// The largest difference of one channel between the two results.
int LargestDifference(const platform::gfx::Surface& layer, cairo_surface_t* direct)
{
    cairo_surface_flush(direct);
    const unsigned char* data = cairo_image_surface_get_data(direct);
    const int stride = cairo_image_surface_get_stride(direct);
    int largest = 0;
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t a = layer.Pixel(x, y);
            const std::uint32_t b = row[x];
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        }
    }
    return largest;
}

// CPU seconds per call of `paint`, the least of several rounds of about
// `seconds` / 5 each.
double SecondsPerPaint(const std::function<void()>& paint, double seconds)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        int calls = 0;
        const double start = CpuSeconds();
        double elapsed = 0;
        while (elapsed < seconds / 5) {
            paint();
            ++calls;
            elapsed = CpuSeconds() - start;
        }
        best = std::min(best, elapsed / calls);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    const Skin skin { ResourceBytes(kBackground), ResourceBytes(kTopBar), ResourceBytes(kSeparator), ResourceBytes(kLogo) };
    const char* names[] = { "0 (GDI stretch)", "1 (GDI+ stretch)", "2 (tiled)" };
    std::printf("%-18s %14s %14s %7s %11s\n", "draw mode", "CSkinDrawing", "libpng+cairo", "ratio", "difference");
    bool same = true;
    double worst = 0;
    for (int mode : { SkinDrawModeGdiStretch, SkinDrawModeGdiplusStretch, SkinDrawModeTiled }) {
        CSkinDrawing drawing = DialogSkin(mode);
        LayerPaint layer;
        cairo_surface_t* direct = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        layer.Paint(drawing);
        PaintDirectly(direct, skin, mode);
        const int difference = LargestDifference(*layer.Pixels(), direct);
        same = same && difference <= 1;

        // Interleaved, so that both sides meet the same machine.
        double ours = 1e9;
        double theirs = 1e9;
        for (int pass = 0; pass < 2; ++pass) {
            ours = std::min(ours, SecondsPerPaint([&] { layer.Paint(drawing); }, seconds / 2));
            theirs = std::min(theirs, SecondsPerPaint([&] { PaintDirectly(direct, skin, mode); }, seconds / 2));
        }
        const double ratio = ours / theirs;
        worst = std::max(worst, ratio);
        std::printf("%-18s %11.3f ms %11.3f ms %6.2fx %11d\n", names[mode], ours * 1e3, theirs * 1e3, ratio, difference);
        cairo_surface_destroy(direct);
    }
    std::printf("largest ratio %.2fx (target 1.5x)\n", worst);
    if (!same) {
        std::fprintf(stderr, "the two sides painted different pixels\n");
        return 1;
    }
    return 0;
}
