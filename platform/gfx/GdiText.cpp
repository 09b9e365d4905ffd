// GDI text: DrawText with the DC's font, colour and background mode.

#include "platform/base/CodePage.h"
#include "platform/base/Lock.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/internal/TextLayout.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace platform::gfx;

namespace {

TextFont FontOf(const FontSpec& spec)
{
    TextFont font;
    // Face names are stored as GBK and converted to UTF-8 for the face mapping; a face that is not
    // installed falls back to the generic family.
    font.family = MapFontFace(platform::GbkToUtf8(spec.faceName));
    if (font.family.empty())
        font.family = GenericSansSerif();
    // A negative height is the character height, a positive one the cell
    // height; the layer treats both as the pixel size, 0 as the default.
    font.pixelSize = spec.height == 0 ? 12 : std::abs(spec.height);
    // Weights of 600 and above are bold: FW_NORMAL draws regular and FW_BOLD draws bold.
    font.bold = spec.weight >= 600;
    font.italic = spec.italic;
    font.underline = spec.underline;
    font.strikeOut = spec.strikeOut;
    return font;
}

} // namespace

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    if (!text || !rect)
        return 0;
    DcPainter painter(dc);
    if (!painter)
        return 0;
    std::shared_ptr<FontObject> font;
    COLORREF textColour;
    COLORREF backgroundColour;
    int backgroundMode;
    {
        // Font handle, colours and mode are read together under the DC's lock; the font object
        // stays alive even if it is deleted afterwards.
        platform::LockGuard guard(painter.dc().lock);
        font = FindFont(painter.dc().font);
        textColour = painter.dc().textColour;
        backgroundColour = painter.dc().backgroundColour;
        backgroundMode = painter.dc().backgroundMode;
    }
    if (!font)
        return 0;
    // Any negative count, not only -1, reads up to the terminator.
    size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    TextOptions options;
    options.wrap = false;
    // DT_CENTER is tested first, so DT_CENTER | DT_RIGHT centres; vertical alignment applies only
    // with DT_SINGLELINE, and otherwise TextOptions keeps its default.
    options.horizontal = (format & DT_CENTER) ? TextAlign::Center : (format & DT_RIGHT) ? TextAlign::Far : TextAlign::Near;
    if (format & DT_SINGLELINE)
        options.vertical = (format & DT_VCENTER) ? TextAlign::Center : (format & DT_BOTTOM) ? TextAlign::Far : TextAlign::Near;
    TextBox box { double(rect->left), double(rect->top), double(rect->right - rect->left), double(rect->bottom - rect->top) };
    if (format & DT_CALCRECT) {
        // Measuring only: the text unbounded from the rectangle's corner.
        TextLayout layout(platform::GbkToUtf8(std::string_view(text, length)), FontOf(font->spec), options, { box.x, box.y, 0, 0 });
        TextBounds bounds = layout.Bounds();
        // Extents are rounded up: a width of 40.3 sets right to left + 41.
        rect->right = rect->left + static_cast<LONG>(std::ceil(bounds.width));
        rect->bottom = rect->top + static_cast<LONG>(std::ceil(bounds.height));
        return static_cast<int>(std::ceil(bounds.height));
    }
    // An empty or inverted rectangle draws nothing and returns 0.
    if (box.width <= 0 || box.height <= 0)
        return 0;
    TextLayout layout(platform::GbkToUtf8(std::string_view(text, length)), FontOf(font->spec), options, box);
    TextBounds bounds = layout.Bounds();
    cairo_t* cr = painter.cr();
    // In opaque mode only the text's own bounds are filled, with the origin rounded down and the
    // size rounded up, not the whole rectangle.
    if (backgroundMode == OPAQUE) {
        SetSourceColour(cr, backgroundColour);
        cairo_rectangle(cr, std::floor(bounds.x), std::floor(bounds.y), std::ceil(bounds.width), std::ceil(bounds.height));
        cairo_fill(cr);
    }
    // COLORREF keeps red in its low byte, while the layout takes 0xAARRGGBB with full alpha, so
    // RGB(255, 0, 0) becomes 0xFFFF0000.
    layout.Draw(cr, 0xFF000000u | (GetRValue(textColour) << 16) | (GetGValue(textColour) << 8) | GetBValue(textColour));
    return static_cast<int>(std::ceil(bounds.height));
}
