#include "GridTestSupport.h"

#include "toolpanel/grid/GridItemSettings.h"

#include "platform/base/CodePage.h"

#include <cstdlib>

namespace grid_test {

void ApplyPanelItemSettings()
{
    GridItemSettings& settings = ItemSettings();
    settings.iconBox = { 3, 3, 60, 60 };
    settings.itemBox = { 0, 0, 66, 66 };
    settings.marks = { 12033, 12034, 12035, 0, 12042, 0, CString("PNG") };
    settings.captionStyle.colour = 0xFFFFFFFF;
    RegisterLayerPainters();
}

bool Near(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF);
        int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return false;
    }
    return true;
}

std::uint32_t Blend(std::uint32_t background, std::uint32_t colour, int alpha)
{
    std::uint32_t result = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        int b = static_cast<int>((background >> shift) & 0xFF);
        int c = static_cast<int>((colour >> shift) & 0xFF);
        result |= static_cast<std::uint32_t>((c * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

CRect BoxWhere(const CRect& area, const std::function<bool(int x, int y)>& keep)
{
    CRect box(area.right, area.bottom, area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!keep(x, y))
                continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return box.IsRectEmpty() ? CRect() : box;
}

} // namespace grid_test
