#include "skin/painter/SkinImageDraw.h"

#include "skin/painter/SkinImageLoad.h"

#include "platform/framework/gdi/CDC.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Gdiplus.h"

#include <algorithm>

using namespace Gdiplus;

namespace {

// A tiled area is cut to this size each way, far beyond any screen, so a
// runaway destination cannot exhaust memory or time.
constexpr int kMaxTiledExtent = 4096;
// Tiles are laid out in a block about this tall, drawn down the area.
constexpr int kBlockHeight = 64;

bool HasPixels(const Rect& area)
{
    return area.Width > 0 && area.Height > 0;
}

// A margin pair along one side: -1 takes what the other leaves, both -1
// split the image evenly around a middle of one pixel or two.
void ResolvePair(int& first, int& second, int extent)
{
    if (first == -1 && second == -1) {
        first = (extent - 1) / 2;
        second = first;
    } else if (first == -1) {
        first = extent - second - 1;
    } else if (second == -1) {
        second = extent - first - 1;
    }
    first = std::clamp(first, 0, extent);
    second = std::clamp(second, 0, extent - first);
}

HDC HandleOf(CDC* dc)
{
    return dc ? dc->GetSafeHdc() : nullptr;
}

// Fills destination areas from source areas of one image, by draw mode.
class AreaFiller {
public:
    AreaFiller(HDC dc, Bitmap& image, int drawMode)
        : m_dc(dc)
        , m_graphics(dc)
        , m_image(image)
        , m_drawMode(drawMode)
    {
        m_graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        m_graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    }
    ~AreaFiller()
    {
        if (m_memoryDC)
            DeleteDC(m_memoryDC);
    }
    AreaFiller(const AreaFiller&) = delete;
    AreaFiller& operator=(const AreaFiller&) = delete;

    void Fill(const Rect& dest, const Rect& source)
    {
        if (!HasPixels(dest) || !HasPixels(source))
            return;
        switch (m_drawMode) {
        case SkinDrawModeGdiStretch:
            StretchWithGdi(dest, source);
            break;
        case SkinDrawModeGdiplusStretch:
            m_graphics.DrawImage(&m_image, dest, source.X, source.Y, source.Width, source.Height, UnitPixel);
            break;
        case SkinDrawModeTiled:
            Tile(dest, source);
            break;
        default:
            break;
        }
    }

    void DrawUnscaled(int x, int y, const Rect& source)
    {
        if (HasPixels(source))
            m_graphics.DrawImage(&m_image, x, y, source.X, source.Y, source.Width, source.Height, UnitPixel);
    }

private:
    // The HBITMAP is made over black, so the image's transparency is lost
    // here, as the skins expect of this mode.
    void StretchWithGdi(const Rect& dest, const Rect& source)
    {
        if (!m_memoryDC)
            m_memoryDC = CreateCompatibleDC(m_dc);
        HBITMAP bitmap = nullptr;
        if (!m_memoryDC || m_image.GetHBITMAP(Color(0), &bitmap) != Ok)
            return;
        HGDIOBJ previous = SelectObject(m_memoryDC, bitmap);
        StretchBlt(m_dc, dest.X, dest.Y, dest.Width, dest.Height, m_memoryDC, source.X, source.Y, source.Width,
            source.Height, SRCCOPY);
        SelectObject(m_memoryDC, previous);
        DeleteObject(bitmap);
    }

    // Whole tiles from the area's top-left corner, each full row ending in
    // a tile cut to the remaining width; a partial row at the bottom gets
    // the full row's whole tiles cut to the remaining height, and the small
    // rectangle after them stays unpainted. The tiles are laid out once in
    // a block of rows and the block is drawn down the area.
    void Tile(const Rect& dest, const Rect& source)
    {
        int width = std::min(dest.Width, kMaxTiledExtent);
        int height = std::min(dest.Height, kMaxTiledExtent);
        int wholeColumns = width / source.Width;
        int fullRows = height / source.Height;
        int restHeight = height % source.Height;
        int blockRows = std::clamp(kBlockHeight / source.Height, 1, std::max(fullRows, 1));
        std::unique_ptr<Bitmap> block = MakeBlock(source, width, blockRows);
        if (!block)
            return;
        for (int row = 0; row < fullRows; row += blockRows) {
            int rows = std::min(blockRows, fullRows - row);
            m_graphics.DrawImage(block.get(), dest.X, dest.Y + row * source.Height, 0, 0, width, rows * source.Height,
                UnitPixel);
        }
        if (restHeight > 0 && wholeColumns > 0) {
            m_graphics.DrawImage(block.get(), dest.X, dest.Y + fullRows * source.Height, 0, 0,
                wholeColumns * source.Width, restHeight, UnitPixel);
        }
    }

    // `rows` rows of tiles of the source part, `width` pixels wide.
    std::unique_ptr<Bitmap> MakeBlock(const Rect& source, int width, int rows)
    {
        Rect part = source;
        part.Width = std::min<INT>(part.Width, static_cast<INT>(m_image.GetWidth()) - part.X);
        part.Height = std::min<INT>(part.Height, static_cast<INT>(m_image.GetHeight()) - part.Y);
        BitmapData data {};
        if (part.X < 0 || part.Y < 0 || part.Width != source.Width || part.Height != source.Height
            || m_image.LockBits(&part, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok)
            return nullptr;
        int height = rows * source.Height;
        std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
        const auto* first = static_cast<const BYTE*>(data.Scan0);
        for (int y = 0; y < height; ++y) {
            const auto* row
                = reinterpret_cast<const std::uint32_t*>(first + static_cast<size_t>(y % source.Height) * data.Stride);
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = row[x % source.Width];
        }
        m_image.UnlockBits(&data);
        return std::make_unique<Bitmap>(width, height, width * 4, PixelFormat32bppARGB,
            reinterpret_cast<BYTE*>(pixels.data()));
    }

    HDC m_dc;
    HDC m_memoryDC = nullptr;
    Graphics m_graphics;
    Bitmap& m_image;
    int m_drawMode;
};

} // namespace

SliceMargins ResolveSliceMargins(const SkinImagePiece& piece, int width, int height)
{
    SliceMargins margins { piece.topMargin, piece.bottomMargin, piece.leftMargin, piece.rightMargin };
    ResolvePair(margins.top, margins.bottom, height);
    ResolvePair(margins.left, margins.right, width);
    return margins;
}

void DrawImagePiece(CDC* dc, SkinImagePiece piece)
{
    HDC handle = HandleOf(dc);
    if (!handle)
        return;
    std::unique_ptr<Bitmap> image
        = LoadElementImage(piece.source, piece.resourceId, piece.resourceType, piece.filePath, piece.image.get());
    if (!image)
        return;
    image->RotateFlip(static_cast<RotateFlipType>(piece.rotateFlip));
    int wi = static_cast<int>(image->GetWidth());
    int hi = static_cast<int>(image->GetHeight());
    auto [t, b, l, r] = ResolveSliceMargins(piece, wi, hi);
    int midW = wi - l - r;
    int midH = hi - t - b;
    int x = piece.left;
    int y = piece.top;
    int xr = piece.right;
    int yb = piece.bottom;
    int bandW = xr - r - l - x;
    int bandH = yb - b - t - y;

    AreaFiller filler(handle, *image, piece.drawMode);
    filler.Fill(Rect(x, y + t, l, bandH), Rect(0, t, l, midH));
    filler.Fill(Rect(xr - r, y + t, r, bandH), Rect(wi - r, t, r, midH));
    filler.Fill(Rect(x + l, y, bandW, t), Rect(l, 0, midW, t));
    filler.Fill(Rect(x + l, yb - b, bandW, b), Rect(l, hi - b, midW, b));
    filler.Fill(Rect(x + l, y + t, bandW, bandH), Rect(l, t, midW, midH));

    filler.DrawUnscaled(x, y, Rect(0, 0, l, t));
    filler.DrawUnscaled(xr - r, y, Rect(wi - r, 0, r, t));
    filler.DrawUnscaled(x, yb - b, Rect(0, hi - b, l, b));
    filler.DrawUnscaled(xr - r, yb - b, Rect(wi - r, hi - b, r, b));
}

void DrawRotatedImage(CDC* dc, int clientLeft, int clientTop, int clientRight, int clientBottom, SkinRotatedImage placed)
{
    HDC handle = HandleOf(dc);
    if (!handle)
        return;
    std::unique_ptr<Bitmap> image
        = LoadElementImage(placed.source, placed.resourceId, placed.resourceType, placed.filePath, placed.image.get());
    if (!image)
        return;
    image->RotateFlip(static_cast<RotateFlipType>(placed.rotateFlip));

    Rect source(placed.sourceLeft, placed.sourceTop, placed.sourceRight - placed.sourceLeft,
        placed.sourceBottom - placed.sourceTop);
    if (source.Width == 0)
        source.Width = static_cast<INT>(image->GetWidth());
    if (source.Height == 0)
        source.Height = static_cast<INT>(image->GetHeight());

    int left = placed.left < 0 ? clientRight + placed.left : placed.left;
    int top = placed.top < 0 ? clientBottom + placed.top : placed.top;
    int right = placed.right < 0 ? clientRight + placed.right : placed.right;
    int bottom = placed.bottom < 0 ? clientBottom + placed.bottom : placed.bottom;
    if (right == 0)
        right = left + source.Width;
    if (bottom == 0)
        bottom = top + source.Height;
    if (placed.fullWidth)
        right = clientRight;
    if (placed.fullHeight)
        bottom = clientBottom;
    Rect dest(left, top, right - left, bottom - top);

    AreaFiller filler(handle, *image, placed.drawMode);
    if (dest.Width == source.Width && dest.Height == source.Height)
        filler.DrawUnscaled(dest.X, dest.Y, source);
    else
        filler.Fill(dest, source);
}

void DrawRoundFrame(CDC* dc, std::vector<COLORREF> colours, int ellipseWidth, int ellipseHeight, int left, int top,
    int right, int bottom)
{
    HDC handle = HandleOf(dc);
    if (!handle)
        return;
    RECT ring { left, top, right, bottom };
    for (COLORREF colour : colours) {
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HBRUSH brush = CreateSolidBrush(colour);
        HGDIOBJ previousPen = SelectObject(handle, pen);
        HGDIOBJ previousBrush = SelectObject(handle, brush);
        RoundRect(handle, ring.left, ring.top, ring.right, ring.bottom, ellipseWidth, ellipseHeight);
        SelectObject(handle, previousPen);
        SelectObject(handle, previousBrush);
        DeleteObject(pen);
        DeleteObject(brush);
        InflateRect(&ring, -1, -1);
    }
}
