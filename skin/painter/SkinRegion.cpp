/*
 * Builds a window region from the pixels of an image area whose alpha is not zero. Each row is
 * scanned from the bottom row up, each run of opaque pixels becomes a one-row rectangle, and the
 * rectangles are then joined pairwise into one region. ApplyImageRegion hands that region to a
 * window, but only when it is not empty.
 */
#include "skin/painter/SkinRegion.h"

#include "platform/gfx/Gdi.h"
#include "platform/gfx/Gdiplus.h"
#include "platform/window/core/WindowPlacement.h"

#include <utility>
#include <vector>

using namespace Gdiplus;

namespace {

bool IsOpaque(const Bitmap& image, int x, int y)
{
    Color pixel;
    // A failed read counts as opaque, which is how pixels outside the image are kept.
    return image.GetPixel(x, y, &pixel) != Ok || pixel.GetA() != 0;
}

} // namespace

HRGN BuildRegionFromAlpha(Bitmap* image, int x, int y, int width, int height)
{
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0)
        return nullptr;
    std::vector<HRGN> parts;
    for (int row = y + height - 1; row >= y; --row) {
        int column = x;
        while (column < x + width) {
            if (!IsOpaque(*image, column, row)) {
                ++column;
                continue;
            }
            int start = column;
            while (column < x + width && IsOpaque(*image, column, row))
                ++column;
            // Example: columns 3 to 5 opaque on row 7 give the rectangle (3, 7, 6, 8).
            parts.push_back(CreateRectRgn(start, row, column, row + 1));
        }
    }
    // With no opaque pixel the result is an empty region, not null, and ApplyImageRegion then
    // discards it.
    if (parts.empty())
        return CreateRectRgn(0, 0, 0, 0);
    // Pairwise, so that each union joins regions of like size and an image of
    // many runs is not joined one run at a time.
    while (parts.size() > 1) {
        std::vector<HRGN> joined;
        for (size_t i = 0; i + 1 < parts.size(); i += 2) {
            CombineRgn(parts[i], parts[i], parts[i + 1], RGN_OR);
            DeleteObject(parts[i + 1]);
            joined.push_back(parts[i]);
        }
        if (parts.size() % 2)
            joined.push_back(parts.back());
        parts = std::move(joined);
    }
    return parts.front();
}

void ApplyImageRegion(HWND window, Bitmap* image, const RECT& area)
{
    // The area's right and bottom are passed as the width and height.
    HRGN region = BuildRegionFromAlpha(image, area.left, area.top, area.right, area.bottom);
    if (!region)
        return;
    RECT bounds;
    if (GetRgnBox(region, &bounds) == NULLREGION) {
        DeleteObject(region);
        return;
    }
    // The window owns the region only when SetWindowRgn succeeds; on failure it stays this
    // function's to delete.
    if (!SetWindowRgn(window, region, TRUE))
        DeleteObject(region);
}
