/*
 * Tests text drawn with GDI+ and GDI onto surfaces: Song family names resolving to one installed
 * face, full-width CJK measures, agreement between measured bounds and painted pixels, alignment,
 * wrapping, trimming, and crisp one-pixel strokes. WindowDC gives each test a fresh transparent
 * surface and a DC over all of it. Painted and PartlyCovered read the result back through pixel
 * alpha, and the Song family is built once and shared.
 */
#include "platform/base/CodePage.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Gdiplus.h"
#include "platform/gfx/internal/TextLayout.h"
#include "platform/gfx/Surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using namespace Gdiplus;
using platform::gfx::Region;
using platform::gfx::Surface;

// The DC is released when the object leaves scope, so drawing through it must finish before then.
struct WindowDC {
    std::shared_ptr<Surface> surface;
    HDC dc;
    WindowDC(int width, int height)
        : surface(Surface::Create(width, height))
        , dc(platform::gfx::CreateSurfaceDC(surface, { 0, 0 }, Region(RECT { 0, 0, width, height })))
    {
    }
    ~WindowDC() { platform::gfx::ReleaseSurfaceDC(dc); }

    // The box of every pixel that is not transparent; all zero when none.
    RECT Painted() const
    {
        // The box starts inverted (left and top at the far edges, right and bottom at 0), so the
        // first painted pixel sets it: one pixel at (3, 4) gives {3, 4, 4, 5}. If right is still
        // 0, nothing was painted.
        RECT box { surface->Width(), surface->Height(), 0, 0 };
        for (int y = 0; y < surface->Height(); ++y)
            for (int x = 0; x < surface->Width(); ++x)
                if (surface->Pixel(x, y) >> 24) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box.right == 0 ? RECT {} : box;
    }
};

// The family is built on first use and shared by every test.
const FontFamily& Song()
{
    static FontFamily family(u"宋体");
    return family;
}

TEST(Text, SongFacesMapToTheInstalledCjkFace)
{
    EXPECT_EQ(Song().GetLastStatus(), Ok);
    // Both Song family names must resolve to the same installed face.
    EXPECT_EQ(Song().Family(), "AR PL UMing CN");
    EXPECT_EQ(FontFamily(u"新宋体").Family(), "AR PL UMing CN");
    // An unknown name fails the family, and a font made from that family fails too.
    EXPECT_EQ(FontFamily(u"No Such Face 12345").GetLastStatus(), FontFamilyNotFound);
    EXPECT_EQ(FontFamily::GenericSansSerif()->GetLastStatus(), Ok);
    FontFamily none(u"No Such Face 12345");
    Font missing(&none, 9);
    EXPECT_NE(missing.GetLastStatus(), Ok);
}

TEST(Text, CjkCharactersAreFullWidth)
{
    WindowDC window(200, 50);
    Graphics graphics(window.dc);
    Font font(&Song(), 12, FontStyleRegular, UnitPixel);
    RectF bounds;
    ASSERT_EQ(graphics.MeasureString(u"中文字", -1, &font, RectF(0, 0, 0, 0), nullptr, &bounds), Ok);
    // Three characters at 12 pixels each give 36.
    EXPECT_FLOAT_EQ(bounds.Width, 36);
    // 9 points at 96 DPI are 12 pixels.
    Font points(&Song(), 9);
    RectF same;
    graphics.MeasureString(u"中文字", -1, &points, RectF(0, 0, 0, 0), nullptr, &same);
    EXPECT_FLOAT_EQ(same.Width, 36);
}

TEST(Text, MeasureStringAgreesWithDrawString)
{
    struct Case {
        const char* name;
        RectF layout;
        StringAlignment horizontal;
        StringAlignment vertical;
        bool ellipsis;
    } const cases[] = {
        { "unbounded", { 10, 10, 0, 0 }, StringAlignmentNear, StringAlignmentNear, false },
        { "centred", { 0, 0, 200, 60 }, StringAlignmentCenter, StringAlignmentCenter, false },
        { "far", { 0, 0, 200, 60 }, StringAlignmentFar, StringAlignmentFar, false },
        { "wrapped", { 5, 5, 70, 0 }, StringAlignmentNear, StringAlignmentNear, false },
        { "ellipsis", { 0, 0, 66, 16 }, StringAlignmentCenter, StringAlignmentCenter, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowDC window(220, 80);
        Graphics graphics(window.dc);
        Font font(&Song(), 9);
        // No format flags and a neutral language; alignment and trimming are set per case.
        StringFormat format(0, LANG_NEUTRAL);
        format.SetAlignment(c.horizontal);
        format.SetLineAlignment(c.vertical);
        if (c.ellipsis)
            format.SetTrimming(StringTrimmingEllipsisWord);
        SolidBrush brush(Color(0xFF000000));
        const char16_t* text = u"游戏工具箱 Tool Box";
        ASSERT_EQ(graphics.DrawString(text, -1, &font, c.layout, &format, &brush), Ok);
        RectF bounds;
        ASSERT_EQ(graphics.MeasureString(text, -1, &font, c.layout, &format, &bounds), Ok);
        // The painted box must lie within the measured bounds, widened to whole pixels with one
        // pixel of slack on each side.
        RECT painted = window.Painted();
        ASSERT_GT(painted.right, painted.left);
        EXPECT_GE(painted.left, std::floor(bounds.X) - 1);
        EXPECT_GE(painted.top, std::floor(bounds.Y) - 1);
        EXPECT_LE(painted.right, std::ceil(bounds.X + bounds.Width) + 1);
        EXPECT_LE(painted.bottom, std::ceil(bounds.Y + bounds.Height) + 1);
        // A width of 0 means an unbounded box. A bounded box caps the measured right edge, with
        // 0.01 allowed for float error.
        if (c.layout.Width > 0) {
            EXPECT_LE(bounds.X + bounds.Width, c.layout.X + c.layout.Width + 0.01f);
        }
    }
}

TEST(Text, EachMeasureIsOfItsOwnRequest)
{
    // A graphics object reuses the layout of its last draw only for the
    // very same text, font, box and format.
    WindowDC window(220, 80);
    Graphics graphics(window.dc);
    Font font(&Song(), 9);
    Font bold(&Song(), 9, FontStyleBold);
    StringFormat format(0, LANG_NEUTRAL);
    SolidBrush brush(Color(0xFF000000));
    const RectF box(0, 0, 200, 20);
    ASSERT_EQ(graphics.DrawString(u"工具", -1, &font, box, &format, &brush), Ok);
    RectF drawn;
    RectF longer;
    RectF moved;
    RectF centred;
    // Only this measure repeats the drawn request exactly; each of the later ones changes the
    // text, the box or the format.
    ASSERT_EQ(graphics.MeasureString(u"工具", -1, &font, box, &format, &drawn), Ok);
    ASSERT_EQ(graphics.MeasureString(u"工具工具", -1, &font, box, &format, &longer), Ok);
    ASSERT_EQ(graphics.MeasureString(u"工具", -1, &font, RectF(30, 5, 200, 20), &format, &moved), Ok);
    format.SetAlignment(StringAlignmentCenter);
    ASSERT_EQ(graphics.MeasureString(u"工具", -1, &font, box, &format, &centred), Ok);
    // 24 is two 12-pixel characters. 48 shows that the longer text was measured afresh rather than
    // reusing the drawn layout.
    EXPECT_FLOAT_EQ(drawn.Width, 24.0f);
    EXPECT_FLOAT_EQ(longer.Width, 48.0f);
    EXPECT_FLOAT_EQ(moved.X, 30.0f);
    // Centred in the 200-wide box: (200 - 24) / 2 = 88. The bold font keeps the same width and so
    // the same position, yet it is measured as its own request.
    EXPECT_FLOAT_EQ(centred.X, 88.0f);
    RectF thick;
    ASSERT_EQ(graphics.MeasureString(u"工具", -1, &bold, box, &format, &thick), Ok);
    EXPECT_FLOAT_EQ(thick.X, 88.0f);
}

TEST(Text, AlignmentPlacesTheBlock)
{
    WindowDC window(10, 10);
    Graphics graphics(window.dc);
    Font font(&Song(), 12, FontStyleRegular, UnitPixel);
    StringFormat format;
    RectF near;
    graphics.MeasureString(u"中文", -1, &font, RectF(0, 0, 100, 40), &format, &near);
    EXPECT_FLOAT_EQ(near.X, 0);
    EXPECT_FLOAT_EQ(near.Y, 0);
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentFar);
    RectF centred;
    graphics.MeasureString(u"中文", -1, &font, RectF(0, 0, 100, 40), &format, &centred);
    // (100 - 24) / 2 = 38, and far line alignment puts the bottom on the box's edge at 40.
    EXPECT_FLOAT_EQ(centred.X, 38);
    EXPECT_FLOAT_EQ(centred.Y + centred.Height, 40);
}

TEST(Text, WrapAndEllipsis)
{
    WindowDC window(10, 10);
    Graphics graphics(window.dc);
    Font font(&Song(), 12, FontStyleRegular, UnitPixel);
    StringFormat format;
    const char16_t* text = u"一二三四五六七八九十";
    RectF one;
    graphics.MeasureString(u"一", -1, &font, RectF(0, 0, 0, 0), &format, &one);
    RectF unbounded;
    graphics.MeasureString(text, -1, &font, RectF(0, 0, 0, 0), &format, &unbounded);
    // Ten characters at 12 pixels each make 120, all on one line.
    EXPECT_FLOAT_EQ(unbounded.Width, 120);
    EXPECT_FLOAT_EQ(unbounded.Height, one.Height);
    RectF wrapped;
    // 50 pixels hold four 12-pixel characters, so the ten characters wrap into lines of 4, 4 and
    // 2.
    graphics.MeasureString(text, -1, &font, RectF(0, 0, 50, 0), &format, &wrapped);
    EXPECT_LE(wrapped.Width, 50);
    EXPECT_FLOAT_EQ(wrapped.Height, 3 * one.Height);
    format.SetTrimming(StringTrimmingEllipsisWord);
    RectF trimmed;
    // With the box one line high and ellipsis trimming, the text is cut to fit rather than
    // wrapped.
    graphics.MeasureString(text, -1, &font, RectF(0, 0, 50, one.Height), &format, &trimmed);
    EXPECT_LE(trimmed.Width, 50);
    EXPECT_FLOAT_EQ(trimmed.Height, one.Height);
}

TEST(Text, DrawTextCentresGbkTextInTheDcFont)
{
    WindowDC window(100, 30);
    // A height of -12 asks for 12-pixel characters. The seventh argument turns underline on, and
    // the painted box must still pass the checks below.
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 1, 0, 0, 0, 0, 0, FF_SWISS, GBK("宋体"));
    HGDIOBJ old = SelectObject(window.dc, font);
    SetBkMode(window.dc, TRANSPARENT);
    SetTextColor(window.dc, RGB(255, 0, 0));
    RECT rect { 0, 0, 100, 30 };
    EXPECT_GT(DrawText(window.dc, GBK("中文"), -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER), 0);
    RECT painted = window.Painted();
    // Two 12-pixel characters centred in 100 pixels span 38 to 62; vertically the text must stay
    // between 5 and 25.
    EXPECT_GE(painted.left, 38);
    EXPECT_LE(painted.right, 62);
    EXPECT_GT(painted.top, 5);
    EXPECT_LT(painted.bottom, 25);
    // Only text colour was painted: the background stayed transparent.
    EXPECT_EQ(window.surface->Pixel(2, 2), 0u);
    SelectObject(window.dc, old);
    DeleteObject(font);
}

// Pixels the text touched only partly (neither clear nor fully covered).
int PartlyCovered(const Surface& surface)
{
    int count = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            const std::uint32_t alpha = surface.Pixel(x, y) >> 24;
            count += alpha != 0 && alpha != 0xFF ? 1 : 0;
        }
    return count;
}

// 12-pixel Song text with one-pixel strokes, drawn by GDI+ at a box corner:
// the pixels the text covered only partly, and the bounds measured.
struct SongText {
    // Stays -1 until DrawSongText fills it.
    int partlyCovered = -1;
    RectF bounds;
};

// Draws and measures the text on a fresh 120 x 24 window. With no hint given, the Graphics keeps
// its own default, and no format is passed.
SongText DrawSongText(RectF box, std::optional<TextRenderingHint> hint)
{
    WindowDC window(120, 24);
    Graphics graphics(window.dc);
    if (hint) {
        EXPECT_EQ(graphics.SetTextRenderingHint(*hint), Ok);
    }
    Font font(&Song(), 9);
    SolidBrush black(Color(0xFF000000));
    SongText text;
    EXPECT_EQ(graphics.DrawString(u"一二三工具", -1, &font, box, nullptr, &black), Ok);
    EXPECT_EQ(graphics.MeasureString(u"一二三工具", -1, &font, box, nullptr, &text.bounds), Ok);
    text.partlyCovered = PartlyCovered(*window.surface);
    return text;
}

TEST(Text, GridFitHintsKeepOnePixelStrokesOnWholePixels)
{
    struct Case {
        const char* name;
        std::optional<TextRenderingHint> hint;
        bool crisp;
    } const cases[] = {
        { "system default", std::nullopt, true },
        { "anti-aliased grid fit", TextRenderingHintAntiAliasGridFit, true },
        { "single bit grid fit", TextRenderingHintSingleBitPerPixelGridFit, true },
        { "anti-aliased, not fitted", TextRenderingHintAntiAlias, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A box at (10.3, 4.6) makes rounding visible. Fitted text moves to (10, 5), while
        // unfitted text keeps a fractional X and leaves more than 20 partly covered pixels.
        const SongText text = DrawSongText(RectF(10.3f, 4.6f, 0, 0), c.hint);
        if (c.crisp) {
            // Every stroke pixel is fully covered, and the text starts on a
            // whole pixel even from a fractional box.
            EXPECT_EQ(text.partlyCovered, 0);
            EXPECT_EQ(text.bounds.X, 10.0f);
            EXPECT_EQ(text.bounds.Y, 5.0f);
        } else {
            EXPECT_GT(text.partlyCovered, 20);
            EXPECT_NE(text.bounds.X, std::round(text.bounds.X));
        }
    }
}

TEST(Text, DrawTextIsCrisp)
{
    WindowDC window(100, 30);
    // The same 12-pixel face as above but without underline; DrawText must draw it with no partial
    // pixels.
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, GBK("宋体"));
    HGDIOBJ old = SelectObject(window.dc, font);
    SetBkMode(window.dc, TRANSPARENT);
    RECT rect { 0, 0, 99, 29 };
    EXPECT_GT(DrawText(window.dc, GBK("一二三工具"), -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER), 0);
    // Something was painted, so the zero count below means something.
    EXPECT_NE(window.Painted().right, 0);
    EXPECT_EQ(PartlyCovered(*window.surface), 0);
    SelectObject(window.dc, old);
    DeleteObject(font);
}

} // namespace
