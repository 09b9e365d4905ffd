/*
 * Draws skin texts with GDI+ in layers: an optional shadow (itself glowed when a glow is set),
 * then the glow, then the text, all in one layout rectangle with one font and one string format.
 * The layout comes from the element, measured from the window's edges when the element asks for
 * that. The text's measured bounds are returned, and DrawTextGroup uses them to place each
 * following element right after the text before it.
 */
#include "skin/painter/SkinText.h"

#include "platform/base/CodePage.h"
#include "platform/window/core/WindowPlacement.h"

#include <cmath>
#include <optional>

using namespace Gdiplus;

namespace {

RectF LayoutOf(HWND window, const SkinTextElement& element)
{
    // Without relativeToWindow, or when the window rectangle cannot be read, the element's numbers
    // are used as they are. Example: a window 300 wide and an x of -50 give 250.
    RectF layout(element.x, element.y, element.width, element.height);
    RECT frame {};
    if (!element.relativeToWindow || !GetWindowRect(window, &frame))
        return layout;
    auto windowWidth = static_cast<REAL>(frame.right - frame.left);
    auto windowHeight = static_cast<REAL>(frame.bottom - frame.top);
    if (layout.X < 0)
        layout.X += windowWidth;
    if (layout.Y < 0)
        layout.Y += windowHeight;
    if (layout.Width <= 0)
        layout.Width = windowWidth;
    if (layout.Height <= 0)
        layout.Height = windowHeight;
    return layout;
}

// The element's face, or the generic sans-serif family when the face or a
// font of it cannot be made.
class ElementFont {
public:
    // The family name comes from a temporary UTF-16 string, which lives until the family is built.
    explicit ElementFont(const SkinTextElement& element)
        : m_family(platform::ToUtf16(element.fontFace.view()).c_str())
    {
        // GenericSansSerif returns a shared family that is not owned here.
        const FontFamily* family = m_family.GetLastStatus() == Ok ? &m_family : FontFamily::GenericSansSerif();
        // Font cannot be reassigned, so it sits in an optional and emplace rebuilds it in place.
        // m_family is declared before it so that it is built first.
        m_font.emplace(family, element.size, element.style, UnitPoint);
        if (m_font->GetLastStatus() != Ok)
            m_font.emplace(FontFamily::GenericSansSerif(), element.size, element.style, UnitPoint);
    }
    const Font* get() const { return &*m_font; }

private:
    FontFamily m_family;
    std::optional<Font> m_font;
};

RectF Shifted(const RectF& layout, REAL dx, REAL dy, REAL shrink)
{
    // `shrink` takes the same amount off both width and height, and it does not move the origin.
    return RectF(layout.X + dx, layout.Y + dy, layout.Width - shrink, layout.Height - shrink);
}

} // namespace

void SetTextAlignment(const SkinTextElement* element, StringFormat* format)
{
    if (!element || !format)
        return;
    int bits = element->alignment;
    // Each group is tested in its own order, so Top beats Middle and Left beats Center.
    if (bits & SkinAlignTop)
        format->SetLineAlignment(StringAlignmentNear);
    else if (bits & SkinAlignMiddle)
        format->SetLineAlignment(StringAlignmentCenter);
    else if (bits & SkinAlignBottom)
        format->SetLineAlignment(StringAlignmentFar);
    if (bits & SkinAlignLeft)
        format->SetAlignment(StringAlignmentNear);
    else if (bits & SkinAlignCenter)
        format->SetAlignment(StringAlignmentCenter);
    else if (bits & SkinAlignRight)
        format->SetAlignment(StringAlignmentFar);
}

Status DrawStringTrimmed(Graphics* graphics, const WCHAR* text, int, const Font* font, const RectF& layout,
    StringFormat* format, const Brush* brush, BOOL ellipsis)
{
    if (!graphics || !format)
        return InvalidParameter;
    // The trimming stays set on the format, so every later draw with the same format trims too.
    if (ellipsis)
        format->SetTrimming(StringTrimmingEllipsisWord);
    return graphics->DrawString(text, -1, font, layout, format, brush);
}

void DrawSkinString(int glowSize, Graphics* graphics, const WCHAR* text, int length, const Font* font,
    const RectF& layout, StringFormat* format, ARGB colour, BOOL ellipsis)
{
    SolidBrush brush { Color(colour) };
    // Each copy is shifted by the glow size along one axis only; a glow of 0 draws the text four
    // times in the same place.
    auto g = static_cast<REAL>(glowSize);
    const REAL shifts[4][2] = { { -g, 0 }, { g, 0 }, { 0, -g }, { 0, g } };
    for (const auto& shift : shifts)
        DrawStringTrimmed(graphics, text, length, font, Shifted(layout, shift[0], shift[1], 0), format, &brush, ellipsis);
}

RectF DrawSkinText(HWND window, HDC dc, const SkinTextElement* element)
{
    if (!element)
        return RectF();
    RectF layout = LayoutOf(window, *element);
    Graphics graphics(dc);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
    graphics.SetTextRenderingHint(TextRenderingHintAntiAliasGridFit);
    ElementFont font(*element);
    StringFormat format(0, LANG_NEUTRAL);
    SetTextAlignment(element, &format);
    std::u16string text = platform::ToUtf16(element->text.view());
    // The glow is a whole number of pixels.
    auto glow = static_cast<int>(element->glowSize);
    auto g = static_cast<REAL>(glow);

    if (element->shadow) {
        auto dx = static_cast<REAL>(element->shadowDx);
        auto dy = static_cast<REAL>(element->shadowDy);
        // With a glow the shadow is drawn as a glow itself. Example: glow 2 and shadow (1, 1) give
        // a layout moved by (3, 3) and narrowed by 4, and its four copies then shift by 2 more
        // along each axis.
        if (glow != 0) {
            DrawSkinString(glow, &graphics, text.c_str(), -1, font.get(), Shifted(layout, g + dx, g + dy, 2 * g), &format,
                element->shadowColour, element->ellipsis);
        } else {
            SolidBrush shadow { Color(element->shadowColour) };
            DrawStringTrimmed(&graphics, text.c_str(), -1, font.get(), Shifted(layout, dx, dy, 0), &format, &shadow,
                element->ellipsis);
        }
    }
    // Shifting by g and shrinking by 2g keeps the four shifted copies within the layout's extent.
    if (glow != 0) {
        DrawSkinString(glow, &graphics, text.c_str(), -1, font.get(), Shifted(layout, g, g, 2 * g), &format,
            element->glowColour, element->ellipsis);
    }
    SolidBrush brush { Color(element->colour) };
    DrawStringTrimmed(&graphics, text.c_str(), -1, font.get(), layout, &format, &brush, element->ellipsis);

    RectF bounds;
    // Bounds are measured in the same layout and format the text was drawn with.
    if (graphics.MeasureString(text.c_str(), -1, font.get(), layout, &format, &bounds) != Ok)
        return RectF();
    return bounds;
}

// The elements arrive by value, so the positions set here change only this function's copy.
void DrawTextGroup(HWND window, HDC dc, SkinTextGroup elements)
{
    for (size_t i = 0; i < elements.size(); ++i) {
        RectF bounds = DrawSkinText(window, dc, &elements[i]);
        if (i + 1 == elements.size())
            break;
        const SkinTextElement& first = elements.front();
        SkinTextElement& next = elements[i + 1];
        int alignment = first.alignment;
        // Only one of Right or Center is cleared, and Left is then set on top. Example: a first
        // alignment of Right | Middle (0x18) becomes Middle | Left (0x12).
        if (alignment & SkinAlignRight)
            alignment &= ~SkinAlignRight;
        else if (alignment & SkinAlignCenter)
            alignment &= ~SkinAlignCenter;
        next.alignment = alignment | SkinAlignLeft;
        // The following element's own whole-number x acts as an offset. Example: x 0 and bounds of
        // X 10 and width 50 give 57.
        next.x = std::trunc(next.x) + bounds.X + bounds.Width - 3.0f;
        next.y = first.y;
        next.width = first.width;
        next.height = first.height;
    }
}
