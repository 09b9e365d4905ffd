/*
 * Tests CSkinDrawing, which collects skin elements (nine-zone pieces, placed images, round frames
 * and texts) and paints them with DrawImages. Elements draw in the order they were added and texts
 * go last, through the overridable DrawTexts, which is called even with no DC.
 */
#include "tests/skin/SkinTestCanvas.h"

#include "skin/painter/SkinDrawing.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Canvas;
using testsupport::kBackground;

constexpr UINT kNineZones = 1;
constexpr UINT kStripOfFour = 3;
constexpr UINT kRotation = 6;
constexpr UINT kCorrupt = 10;

TEST(SkinPainter, ResourceImagesAreMeasuredWhenAdded)
{
    CSkinDrawing painter;
    // AddImage loads the resource at once and stores its measured size in sourceRight and
    // sourceBottom.
    painter.AddImage(kNineZones, "PNG", 3, 4, 0);
    painter.AddImage(kRotation, "PNG", 0, 0, Gdiplus::Rotate90FlipNone);
    painter.AddImage(kCorrupt, "PNG", 9, 9, 0);
    ASSERT_EQ(painter.Images().size(), 3u);
    EXPECT_EQ(painter.Images()[0].placed.sourceRight, 21);
    EXPECT_EQ(painter.Images()[0].placed.sourceBottom, 21);
    EXPECT_EQ(painter.Images()[1].placed.sourceRight, 20);
    EXPECT_EQ(painter.Images()[1].placed.sourceBottom, 40);
    EXPECT_EQ(painter.Images()[2].placed.sourceRight, 0) << "an image that fails still gets its element";
    EXPECT_EQ(painter.Images()[2].placed.resourceId, kCorrupt);

    // An unmeasured image at the same point takes over whatever is there.
    painter.AddImage(0, "PNG", 3, 4, 0);
    // The element at (3, 4) is replaced rather than joined, so the count stays at 3 and the first
    // entry now has id 0.
    ASSERT_EQ(painter.Images().size(), 3u);
    EXPECT_EQ(painter.Images()[0].placed.resourceId, 0u);
}

TEST(SkinPainter, DrawsElementsInOrderAndTextsLast)
{
    CSkinDrawing painter;
    // Added with an empty rectangle, the background piece still covers the whole 200 x 100 canvas,
    // its zones reaching every corner.
    painter.AddPieceFromResource(kNineZones, "PNG", -1, TRUE, RECT {}, SkinDrawModeGdiplusStretch);
    // The corrupt image, placed at (0, 0), draws nothing over the background corner.
    painter.AddImage(kCorrupt, "PNG", 0, 0, 0);
    painter.AddImage(kStripOfFour, "PNG", 50, 20, 0);
    painter.AddRoundFrameInRect(RECT { 100, 20, 110, 30 }, 0, 0, RGB(0, 0, 0), -1);
    SkinTextElement text;
    text.text = "Tx";
    text.fontFace = "Sans";
    text.size = 20;
    text.colour = 0xFFFFFFFF;
    text.x = 50;
    text.y = 20;
    text.width = 40;
    text.height = 40;
    text.alignment = SkinAlignTop | SkinAlignLeft;
    painter.InsertText(text);

    Canvas canvas(200, 100);
    painter.DrawImages(nullptr, canvas.dc(), 0, 0, 200, 100);
    EXPECT_EQ(canvas.At(0, 0), 0xFF100000u) << "background corner";
    EXPECT_EQ(canvas.At(199, 99), 0xFF000030u);
    EXPECT_EQ(canvas.At(150, 50), 0xFF002000u) << "background centre";
    EXPECT_EQ(canvas.At(85, 27), 0xFFFFFF00u) << "the placed strip's last frame, over the background";
    EXPECT_EQ(canvas.At(105, 25), 0xFF000000u) << "the frame";
    // Text drawn over the strip must leave white pixels in the top 8 rows of its box.
    int white = canvas.Count(RECT { 50, 20, 90, 28 }, 0xFFFFFFFF);
    EXPECT_GT(white, 0) << "the text over the images";
}

TEST(SkinPainter, MarkedImagesGoAndTheBackgroundStays)
{
    CSkinDrawing painter;
    painter.AddPieceFromResource(kNineZones, "PNG", -1, TRUE, RECT {}, SkinDrawModeGdiStretch);
    // Placed at (10, 10); after RemoveMarkedImages the probes see only the background's zone
    // colours.
    painter.AddImageRect(kStripOfFour, "PNG", RECT { 10, 10, 0, 0 }, FALSE, FALSE, 0, 0);
    painter.RemoveMarkedImages();
    Canvas canvas(60, 60);
    painter.DrawImages(nullptr, canvas.dc(), 0, 0, 60, 60);
    EXPECT_EQ(canvas.At(5, 5), 0xFF100000u);
    EXPECT_EQ(canvas.At(30, 30), 0xFF002000u);
}

class CountingPainter : public CSkinDrawing {
public:
    // Counts calls and records the right and bottom it is given, drawing nothing.
    void DrawTexts(HWND, CDC*, int, int, int right, int bottom) override
    {
        ++calls;
        lastRight = right;
        lastBottom = bottom;
    }
    int calls = 0;
    int lastRight = 0;
    int lastBottom = 0;
};

TEST(SkinPainter, TextsAreDrawnThroughTheOverridableHook)
{
    CountingPainter painter;
    Canvas canvas(30, 20);
    painter.DrawImages(nullptr, canvas.dc(), 0, 0, 30, 20);
    // A null DC still reaches the hook, so the two DrawImages calls give two calls.
    painter.DrawImages(nullptr, nullptr, 0, 0, 30, 20);
    EXPECT_EQ(painter.calls, 2);
    EXPECT_EQ(painter.lastRight, 30);
    EXPECT_EQ(painter.lastBottom, 20);
    painter.DrawOverlay(canvas.dc());
    // DrawOverlay on a painter with nothing added leaves all 30 x 20 = 600 pixels as background.
    EXPECT_EQ(canvas.Count(RECT { 0, 0, 30, 20 }, kBackground), 600);
}

} // namespace
