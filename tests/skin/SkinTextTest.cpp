/*
 * Tests DrawSkinText, DrawTextGroup and SetTextAlignment. The texts are drawn on white canvases,
 * and the tests inspect the resulting ink. InkBox bounds every non-white pixel, while Strong and
 * HasHue find the coloured shadow and glow. Most calls pass a null window, so boxes are in DC
 * coordinates.
 */
#include "tests/skin/SkinTestCanvas.h"
#include "tests/skin/SkinTestSupport.h"

#include "skin/painter/SkinText.h"

#include "platform/base/CodePage.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowStyles.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Canvas;
using testsupport::kBackground;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

SkinTextElement Text(const char* text, float x, float y, float width, float height, int alignment)
{
    return testsupport::SongText(CString(text), x, y, width, height, alignment);
}

// The smallest rectangle holding every pixel that is not `background`.
RECT InkBox(const Canvas& canvas, int width, int height, std::uint32_t background = kWhite)
{
    // The box starts inverted (left = width, right = 0), so a blank canvas gives left >= right.
    // The alignment test reads that as nothing drawn.
    RECT box { width, height, 0, 0 };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (canvas.At(x, y) == background)
                continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return box;
}

// One channel (at `shift`) high, the other two low.
bool Strong(std::uint32_t pixel, int shift)
{
    for (int other : { 0, 8, 16 }) {
        int value = static_cast<int>((pixel >> other) & 0xFF);
        // The chosen channel must be at least 160 and the others at most 90. For example,
        // 0xFFE03020 passes for shift 16.
        if (other == shift ? value < 160 : value > 90)
            return false;
    }
    return true;
}

bool HasHue(const Canvas& canvas, int width, int height, bool (*hue)(std::uint32_t))
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (hue(canvas.At(x, y)))
                return true;
        }
    }
    return false;
}

TEST(SkinText, AlignmentPlacesTheTextInItsBox)
{
    struct AlignCase {
        const char* name;
        int alignment;
        bool right;
        bool bottom;
    };
    // With both bits of a group set, the first bit wins, so the third case must land top left.
    const AlignCase cases[] = {
        { "top left", SkinAlignTop | SkinAlignLeft, false, false },
        { "bottom right", SkinAlignBottom | SkinAlignRight, true, true },
        { "first bit of each group wins", SkinAlignTop | SkinAlignBottom | SkinAlignLeft | SkinAlignRight, false, false },
        { "centre", SkinAlignMiddle | SkinAlignCenter, false, false },
    };
    for (const AlignCase& row : cases) {
        SCOPED_TRACE(row.name);
        Canvas canvas(200, 60, kWhite);
        SkinTextElement element = Text("Skin", 0, 0, 200, 60, row.alignment);
        Gdiplus::RectF bounds = DrawSkinText(nullptr, canvas.hdc(), &element);
        RECT ink = InkBox(canvas, 200, 60);
        ASSERT_LT(ink.left, ink.right) << "something was drawn";
        // A 1 px tolerance is allowed either side of the returned bounds.
        EXPECT_GE(ink.left, static_cast<LONG>(bounds.X) - 1);
        EXPECT_LE(ink.right, static_cast<LONG>(bounds.X + bounds.Width) + 1);
        // The halves of the 200 x 60 box, split at x 100 and y 30, tell which corner the text went
        // to.
        EXPECT_EQ(ink.left > 100, row.right);
        EXPECT_EQ(ink.top > 30, row.bottom);
        if (row.alignment == (SkinAlignMiddle | SkinAlignCenter)) {
            EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 4);
            EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 4);
        }
    }
}

TEST(SkinText, ShadowAndGlowAreDrawnUnderTheText)
{
    Canvas canvas(120, 40, kWhite);
    SkinTextElement element = Text("Glow", 10, 5, 100, 30, SkinAlignTop | SkinAlignLeft);
    element.size = 16;
    element.style = Gdiplus::FontStyleBold;
    element.shadow = TRUE;
    element.shadowDx = 3;
    element.shadowDy = 3;
    element.shadowColour = 0xFFFF0000;
    element.glowSize = 1;
    element.glowColour = 0xFF0000FF;
    DrawSkinText(nullptr, canvas.hdc(), &element);
    // Shadow, glow and text each need at least one pixel of their own hue.
    EXPECT_TRUE(HasHue(canvas, 120, 40, [](std::uint32_t p) { return Strong(p, 16); })) << "shadow";
    EXPECT_TRUE(HasHue(canvas, 120, 40, [](std::uint32_t p) { return Strong(p, 0); })) << "glow";
    EXPECT_TRUE(HasHue(canvas, 120, 40, [](std::uint32_t p) { return (p & 0xFFFFFF) < 0x303030; })) << "text";
}

TEST(SkinText, EllipsisKeepsALongTextInsideItsBox)
{
    const char* longText = "a long caption that cannot fit in the box";
    Canvas trimmed(200, 20, kWhite);
    SkinTextElement element = Text(longText, 0, 0, 60, 14, SkinAlignTop | SkinAlignLeft);
    element.ellipsis = TRUE;
    Gdiplus::RectF bounds = DrawSkinText(nullptr, trimmed.hdc(), &element);
    // The extra half pixel allows for float rounding of the measured width.
    EXPECT_LE(bounds.Width, 60.5f);
    EXPECT_LE(InkBox(trimmed, 200, 20).right, 60);
    EXPECT_GT(bounds.Width, 0);
}

TEST(SkinText, GroupRunsEachTextAfterTheOneBefore)
{
    SkinTextElement first = Text("Tool", 5, 5, 150, 20, SkinAlignTop | SkinAlignCenter);
    SkinTextElement second = Text(GBK("工具"), 2.7f, 99, 10, 10, SkinAlignBottom | SkinAlignRight);
    second.colour = 0xFF0000FF;

    Canvas grouped(200, 40, kWhite);
    DrawTextGroup(nullptr, grouped.hdc(), { first, second });

    // The same by hand: the second text left-aligned on the first's line,
    // starting three pixels before the end of the first's measured text
    // plus its own whole x offset.
    Canvas byHand(200, 40, kWhite);
    Gdiplus::RectF bounds = DrawSkinText(nullptr, byHand.hdc(), &first);
    SkinTextElement placed = second;
    // The second text's own y, box and alignment are dropped, and only the integer part of its x
    // is used: 2.7 gives 2. If the first's bounds end at 80, the second starts at 2 + 80 - 3 = 79.
    placed.x = 2 + bounds.X + bounds.Width - 3;
    placed.y = first.y;
    placed.width = first.width;
    placed.height = first.height;
    placed.alignment = SkinAlignTop | SkinAlignLeft;
    DrawSkinText(nullptr, byHand.hdc(), &placed);

    // The grouped and hand-placed drawings must match pixel for pixel.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(grouped.At(x, y), byHand.At(x, y)) << x << "," << y;
    }
}

TEST(SkinText, RelativePlacementCountsFromTheWindowsEdges)
{
    HWND window = CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    Canvas canvas(200, 50, kWhite);
    // Negative offsets count from the window's right and bottom edges: 200 - 50 = 150 and 50 - 20
    // = 30.
    SkinTextElement element = Text("Edge", -50, -20, 0, 0, SkinAlignTop | SkinAlignLeft);
    element.relativeToWindow = TRUE;
    Gdiplus::RectF bounds = DrawSkinText(window, canvas.hdc(), &element);
    EXPECT_NEAR(bounds.X, 150, 1);
    EXPECT_NEAR(bounds.Y, 30, 1);
    DestroyWindow(window);
}

TEST(SkinText, UnknownFacesFallBackAndBadDCsMeasureNothing)
{
    Canvas canvas(100, 30, kWhite);
    SkinTextElement element = Text("Face", 0, 0, 100, 30, SkinAlignTop | SkinAlignLeft);
    // Even with a face that does not exist, text is still measured and drawn.
    element.fontFace = "No Such Face 12345";
    Gdiplus::RectF bounds = DrawSkinText(nullptr, canvas.hdc(), &element);
    EXPECT_GT(bounds.Width, 0);
    EXPECT_NE(InkBox(canvas, 100, 30).right, 0);

    // A null DC and a null element each give zero-width bounds.
    Gdiplus::RectF none = DrawSkinText(nullptr, nullptr, &element);
    EXPECT_EQ(none.Width, 0);
    EXPECT_EQ(DrawSkinText(nullptr, canvas.hdc(), nullptr).Width, 0);
}

TEST(SkinText, SetTextAlignmentLeavesUnsetGroupsAlone)
{
    // Only the vertical group's middle bit is set, so the line alignment changes while the preset
    // Far horizontal alignment stays.
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentFar);
    SkinTextElement element;
    element.alignment = SkinAlignMiddle;
    SetTextAlignment(&element, &format);
    EXPECT_EQ(format.GetLineAlignment(), Gdiplus::StringAlignmentCenter);
    EXPECT_EQ(format.GetAlignment(), Gdiplus::StringAlignmentFar);
}

} // namespace
