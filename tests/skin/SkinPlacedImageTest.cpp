/*
 * Tests DrawRotatedImage, which places one image inside a client rectangle, and DrawRoundFrame,
 * which draws nested rings. A negative left counts from the right edge, negative right or bottom
 * values count from the right or bottom edge, zero right and bottom keep the image's natural size,
 * and the full flags stretch it to the edges. Images that fail to load, inverted destinations and
 * unknown modes with scaling draw nothing.
 */
#include "tests/skin/SkinTestCanvas.h"

#include "skin/painter/SkinImageDraw.h"
#include "skin/painter/SkinImageLoad.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Canvas;
using testsupport::kBackground;
using testsupport::MakeImage;

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// 20 x 10: the left half red, the right half blue.
std::unique_ptr<Gdiplus::Bitmap> HalvesImage()
{
    return MakeImage(20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; });
}

// The source rectangle stays zero, which the cases treat as the whole image.
SkinRotatedImage Placed(const Gdiplus::Bitmap& image, RECT dest)
{
    SkinRotatedImage placed;
    placed.source = SkinImageSourceObject;
    placed.image = CopyWholeImage(&image);
    placed.left = dest.left;
    placed.top = dest.top;
    placed.right = dest.right;
    placed.bottom = dest.bottom;
    return placed;
}

struct Probe {
    int x;
    int y;
    std::uint32_t colour;
};

struct PlacementCase {
    const char* name;
    RECT dest;
    RECT source;
    BOOL fullWidth;
    BOOL fullHeight;
    int drawMode;
    int rotateFlip;
    std::vector<Probe> probes;
};

TEST(SkinPlacedImage, PlacementFollowsTheClientEdgesAndFlags)
{
    auto image = HalvesImage();
    // On the 200 x 100 client: a left of -30 puts the image at x 170-189; right -100 and bottom
    // -50 end it at x 100 and y 50; a quarter turn makes the 20 x 10 image 10 x 20 with red on
    // top; tiles repeat every 20 pixels, so x 49 is column 9 of the third tile, red.
    const PlacementCase cases[] = {
        { "natural size at a point", { 5, 6, 0, 0 }, {}, FALSE, FALSE, 0, 0,
            { { 5, 6, kRed }, { 24, 15, kBlue }, { 25, 6, kBackground }, { 5, 16, kBackground } } },
        { "left counted from the right edge", { -30, 5, 0, 0 }, {}, FALSE, FALSE, 0, 0,
            { { 169, 5, kBackground }, { 170, 5, kRed }, { 189, 14, kBlue }, { 190, 5, kBackground } } },
        { "right and bottom counted from the edges", { 0, 0, -100, -50 }, {}, FALSE, FALSE, 1, 0,
            { { 0, 0, kRed }, { 99, 49, kBlue }, { 100, 0, kBackground }, { 0, 50, kBackground } } },
        { "full width and height", { 10, 10, 0, 0 }, {}, TRUE, TRUE, 0, 0,
            { { 10, 10, kRed }, { 199, 99, kBlue }, { 9, 10, kBackground } } },
        { "section unscaled", { 50, 50, 0, 0 }, { 10, 0, 20, 10 }, FALSE, FALSE, 0, 0,
            { { 50, 50, kBlue }, { 59, 59, kBlue }, { 60, 50, kBackground } } },
        { "rotated a quarter turn", { 0, 0, 0, 0 }, {}, FALSE, FALSE, 0, Gdiplus::Rotate90FlipNone,
            { { 0, 0, kRed }, { 9, 9, kRed }, { 0, 10, kBlue }, { 9, 19, kBlue }, { 10, 0, kBackground } } },
        { "flipped", { 0, 0, 0, 0 }, {}, FALSE, FALSE, 0, Gdiplus::RotateNoneFlipX,
            { { 0, 0, kBlue }, { 19, 0, kRed } } },
        { "tiled", { 0, 0, 50, 10 }, {}, FALSE, FALSE, 2, 0,
            { { 0, 0, kRed }, { 20, 0, kRed }, { 30, 0, kBlue }, { 40, 0, kRed }, { 49, 0, kRed }, { 50, 0, kBackground } } },
        { "unknown draw mode draws nothing when scaled", { 0, 0, 50, 10 }, {}, FALSE, FALSE, 5, 0,
            { { 0, 0, kBackground } } },
        { "inverted destination", { 50, 50, 10, 10 }, {}, FALSE, FALSE, 0, 0,
            { { 30, 30, kBackground }, { 50, 50, kBackground } } },
    };
    for (const PlacementCase& row : cases) {
        SCOPED_TRACE(row.name);
        SkinRotatedImage placed = Placed(*image, row.dest);
        placed.sourceLeft = row.source.left;
        placed.sourceTop = row.source.top;
        placed.sourceRight = row.source.right;
        placed.sourceBottom = row.source.bottom;
        placed.fullWidth = row.fullWidth;
        placed.fullHeight = row.fullHeight;
        placed.drawMode = row.drawMode;
        placed.rotateFlip = row.rotateFlip;
        Canvas canvas(200, 100);
        DrawRotatedImage(canvas.dc(), 0, 0, 200, 100, placed);
        for (const Probe& probe : row.probes)
            EXPECT_EQ(canvas.At(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    }
}

TEST(SkinPlacedImage, ImagesThatDoNotLoadDrawNothing)
{
    SkinRotatedImage missing;
    missing.source = SkinImageSourceFile;
    missing.filePath = "\\nowhere\\missing.png";
    SkinRotatedImage empty;
    empty.source = SkinImageSourceObject;
    // A Bitmap built from a null stream is an image object without decoded pixels.
    auto undecodable = std::make_unique<Gdiplus::Bitmap>(static_cast<IStream*>(nullptr));
    SkinRotatedImage failed = Placed(*undecodable, RECT { 0, 0, 0, 0 });
    // Missing file, no object and an undecodable object must each leave all 1600 pixels as
    // background.
    for (const SkinRotatedImage& placed : { missing, empty, failed }) {
        Canvas canvas(40, 40);
        DrawRotatedImage(canvas.dc(), 0, 0, 40, 40, placed);
        EXPECT_EQ(canvas.Count(RECT { 0, 0, 40, 40 }, kBackground), 1600);
    }
}

TEST(SkinRoundFrame, RingsRunFromTheOutsideIn)
{
    Canvas canvas(20, 20);
    // Colours run from the outermost ring in: red is the one-pixel ring of the 10 x 10 area from
    // (2, 2) to (11, 11), 10 * 4 - 4 = 36 pixels, and blue, the last colour, also covers the
    // interior at (7, 7).
    DrawRoundFrame(canvas.dc(), { RGB(255, 0, 0), RGB(0, 0, 255) }, 0, 0, 2, 2, 12, 12);
    EXPECT_EQ(canvas.At(2, 2), kRed);
    EXPECT_EQ(canvas.At(11, 11), kRed);
    EXPECT_EQ(canvas.At(3, 3), kBlue);
    EXPECT_EQ(canvas.At(7, 7), kBlue);
    EXPECT_EQ(canvas.At(12, 12), kBackground);
    EXPECT_EQ(canvas.At(1, 1), kBackground);
    EXPECT_EQ(canvas.Count(RECT { 0, 0, 20, 20 }, kRed), 36);
}

TEST(SkinRoundFrame, RoundedCornersLeaveTheCornerPixel)
{
    Canvas canvas(20, 20);
    // With 8, 8 in place of 0, 0 the corners are rounded, so (0, 0) stays background, while the
    // single colour fills through to the centre at (10, 10).
    DrawRoundFrame(canvas.dc(), { RGB(255, 0, 0) }, 8, 8, 0, 0, 20, 20);
    EXPECT_EQ(canvas.At(0, 0), kBackground);
    EXPECT_EQ(canvas.At(10, 0), kRed);
    EXPECT_EQ(canvas.At(10, 10), kRed);
    // An empty colour list and a null DC must only return.
    DrawRoundFrame(canvas.dc(), {}, 0, 0, 0, 0, 20, 20);
    DrawRoundFrame(nullptr, { RGB(0, 0, 0) }, 0, 0, 0, 0, 20, 20);
}

} // namespace
