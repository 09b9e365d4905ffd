/*
 * Paints pieces, placed images and rounded frames into a device context. Each piece or placed
 * image loads its image afresh, applies its rotate-flip, and hands destination and source areas to
 * an AreaFiller, which draws them by draw mode with StretchBlt, a GDI+ stretch or a tiling brush.
 * Corners and same-size images draw unscaled. A DC without a handle draws nothing.
 */
#include "skin/painter/SkinImageDraw.h"

#include "skin/painter/SkinImageLoad.h"

#include "platform/framework/gdi/CDC.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Gdiplus.h"

#include <algorithm>

using namespace Gdiplus;

namespace {

// A tiled area is cut to this size each way, far beyond any screen, so a
// runaway destination cannot exhaust time.
constexpr int kMaxTiledExtent = 4096;

bool HasPixels(const Rect& area)
{
    // A zero or negative width or height counts as empty, so an inverted rectangle draws nothing.
    return area.Width > 0 && area.Height > 0;
}

// A margin pair along one side: -1 takes what the other leaves, both -1
// split the image evenly around a middle of one pixel or two.
void ResolvePair(int& first, int& second, int extent)
{
    // Examples: extent 9 with both -1 gives 4 and 4 around a middle of 1; extent 10 gives 4 and 4
    // around 2; first 3 with second -1 on extent 10 gives second 6.
    if (first == -1 && second == -1) {
        first = (extent - 1) / 2;
        second = first;
    } else if (first == -1) {
        first = extent - second - 1;
    } else if (second == -1) {
        second = extent - first - 1;
    }
    // Clamping second to what first leaves keeps the sum within the extent, so the middle is never
    // negative: 7 and 6 on extent 10 become 7 and 3.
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
        // The previous bitmap goes back before the memory DC is deleted, and the HBITMAP is
        // deleted last, since GDI does not delete an object still selected into a DC.
        if (m_memoryDC) {
            SelectObject(m_memoryDC, m_previous);
            DeleteDC(m_memoryDC);
        }
        if (m_bitmap)
            DeleteObject(m_bitmap);
    }
    AreaFiller(const AreaFiller&) = delete;
    AreaFiller& operator=(const AreaFiller&) = delete;

    void Fill(const Rect& dest, const Rect& source)
    {
        if (!HasPixels(dest) || !HasPixels(source))
            return;
        // An unknown draw mode leaves the area unpainted.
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
    // here, as the skins expect of this mode. One HBITMAP serves every area
    // of the image: each would be the same.
    void StretchWithGdi(const Rect& dest, const Rect& source)
    {
        // Made on the first GDI stretch and kept for the filler's life. Once the memory DC exists
        // a failed conversion is not retried; the check below then skips every area.
        if (!m_memoryDC) {
            m_memoryDC = CreateCompatibleDC(m_dc);
            if (!m_memoryDC || m_image.GetHBITMAP(Color(0), &m_bitmap) != Ok)
                return;
            m_previous = SelectObject(m_memoryDC, m_bitmap);
        }
        if (!m_bitmap)
            return;
        StretchBlt(m_dc, dest.X, dest.Y, dest.Width, dest.Height, m_memoryDC, source.X, source.Y, source.Width,
            source.Height, SRCCOPY);
    }

    // Whole tiles from the area's top-left corner, each full row ending in
    // a tile cut to the remaining width; a partial row at the bottom gets
    // the full row's whole tiles cut to the remaining height, and the small
    // rectangle after them stays unpainted. A source part that does not lie
    // inside the image tiles nothing.
    void Tile(const Rect& dest, const Rect& source)
    {
        int width = std::min(dest.Width, kMaxTiledExtent);
        int height = std::min(dest.Height, kMaxTiledExtent);
        // Example: a 100 x 50 area with a 30 x 20 source gives 3 whole columns, 2 full rows and a
        // rest of 10, so 100 x 40 is filled, then 90 x 10 below, leaving 10 x 10 at the bottom
        // right.
        int wholeColumns = width / source.Width;
        int fullRows = height / source.Height;
        int restHeight = height % source.Height;
        TextureBrush tiles(&m_image, WrapModeTile, source);
        if (tiles.GetLastStatus() != Ok)
            return;
        // Texture brushes tile from the drawing origin; moving the brush to the area's corner
        // starts the first whole tile there.
        tiles.TranslateTransform(static_cast<REAL>(dest.X), static_cast<REAL>(dest.Y));
        m_graphics.FillRectangle(&tiles, dest.X, dest.Y, width, fullRows * source.Height);
        if (restHeight > 0 && wholeColumns > 0)
            m_graphics.FillRectangle(&tiles, dest.X, dest.Y + fullRows * source.Height, wholeColumns * source.Width, restHeight);
    }

    HDC m_dc;
    HDC m_memoryDC = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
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
    // The image is loaded for each draw and rotated in place; the margins are resolved against the
    // rotated size.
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
    // Example: a 30 x 30 image with all margins -1 resolves to 14 each with a 2 x 2 middle; drawn
    // into { 0, 0, 200, 100 } the bands are 172 wide and 72 high, and the middle stretches to 172
    // x 72.
    int bandW = xr - r - l - x;
    int bandH = yb - b - t - y;

    AreaFiller filler(handle, *image, piece.drawMode);
    filler.Fill(Rect(x, y + t, l, bandH), Rect(0, t, l, midH));
    filler.Fill(Rect(xr - r, y + t, r, bandH), Rect(wi - r, t, r, midH));
    filler.Fill(Rect(x + l, y, bandW, t), Rect(l, 0, midW, t));
    filler.Fill(Rect(x + l, yb - b, bandW, b), Rect(l, hi - b, midW, b));
    filler.Fill(Rect(x + l, y + t, bandW, bandH), Rect(l, t, midW, midH));

    // Corners come last at their pixel size. When the destination is smaller than the margins, the
    // bands are not positive, so the edges and middle are skipped and only the corners draw.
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
    // A zero section width or height takes the whole rotated image that way.
    if (source.Width == 0)
        source.Width = static_cast<INT>(image->GetWidth());
    if (source.Height == 0)
        source.Height = static_cast<INT>(image->GetHeight());

    // A negative coordinate counts back from the client's right or bottom: left -50 with a client
    // right of 400 gives 350.
    int left = placed.left < 0 ? clientRight + placed.left : placed.left;
    int top = placed.top < 0 ? clientBottom + placed.top : placed.top;
    int right = placed.right < 0 ? clientRight + placed.right : placed.right;
    int bottom = placed.bottom < 0 ? clientBottom + placed.bottom : placed.bottom;
    // Zero here means the natural extent: left 350 with a source 40 wide gives right 390. The
    // full-width and full-height flags then override right and bottom.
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
    // Same-size images draw unscaled whatever the draw mode, so even an unknown mode paints them.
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
    // Each colour fills a rounded rectangle one pixel smaller on every side than the last, so all
    // but the last show as one-pixel rings: two colours in { 0, 0, 100, 50 } give a ring there and
    // a fill of { 1, 1, 99, 49 }.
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
