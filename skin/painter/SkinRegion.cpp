#include "skin/painter/SkinRegion.h"

#include "platform/gfx/Gdi.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/Gdiplus.h"
#include "platform/window/core/WindowPlacement.h"

#include <vector>

using namespace Gdiplus;

namespace {

bool IsOpaque(const Bitmap& image, int x, int y)
{
    Color pixel;
    return image.GetPixel(x, y, &pixel) != Ok || pixel.GetA() != 0;
}

} // namespace

HRGN BuildRegionFromAlpha(Bitmap* image, int x, int y, int width, int height)
{
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0)
        return nullptr;
    std::vector<RECT> runs;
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
            runs.push_back(RECT { start, row, column, row + 1 });
        }
    }
    return platform::gfx::CreateRegionHandle(platform::gfx::Region::FromRects(runs));
}

void ApplyImageRegion(HWND window, Bitmap* image, const RECT& area)
{
    HRGN region = BuildRegionFromAlpha(image, area.left, area.top, area.right, area.bottom);
    if (!region)
        return;
    RECT bounds;
    if (GetRgnBox(region, &bounds) == NULLREGION) {
        DeleteObject(region);
        return;
    }
    if (!SetWindowRgn(window, region, TRUE))
        DeleteObject(region);
}
