/*
 * Tests DrawImagePiece, which draws an image as nine zones, and ResolveSliceMargins, which turns
 * the four margins into zone sizes. The tests check where each zone of a 10 | 1 | 10 slicing lands
 * in each draw mode, which pixels stay unpainted, and that bad input neither crashes nor hangs.
 * Most pieces draw a copy made by CopyWholeImage onto a Canvas whose untouched pixels read
 * kBackground.
 */
#include "tests/skin/SkinTestCanvas.h"

#include "skin/painter/SkinImageDraw.h"
#include "skin/painter/SkinImageLoad.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Canvas;
using testsupport::kBackground;
using testsupport::MakeImage;

// One colour per zone of a 21 x 21 image sliced 10 | 1 | 10 each way.
constexpr std::uint32_t kZones[3][3] = {
    { 0xFF100000, 0xFF200000, 0xFF300000 },
    { 0xFF001000, 0xFF002000, 0xFF003000 },
    { 0xFF000010, 0xFF000020, 0xFF000030 },
};

// Maps a coordinate on the 21-pixel axis to its zone: 0-9 give 0, 10 gives 1, 11-20 give 2.
int ZoneOf(int coordinate)
{
    return coordinate < 10 ? 0 : coordinate == 10 ? 1 : 2;
}

std::unique_ptr<Gdiplus::Bitmap> ZoneImage()
{
    return MakeImage(21, 21, [](int x, int y) { return kZones[ZoneOf(y)][ZoneOf(x)]; });
}

// Margins keep SkinImagePiece's defaults; the zone tests expect those to slice 21 pixels 10 | 1 |
// 10.
SkinImagePiece ObjectPiece(const Gdiplus::Bitmap& image, RECT dest, int drawMode)
{
    SkinImagePiece piece;
    piece.source = SkinImageSourceObject;
    piece.image = CopyWholeImage(&image);
    piece.left = dest.left;
    piece.top = dest.top;
    piece.right = dest.right;
    piece.bottom = dest.bottom;
    piece.drawMode = drawMode;
    return piece;
}

struct MarginCase {
    const char* name;
    int first;
    int second;
    int extent;
    int wantFirst;
    int wantSecond;
};

TEST(SkinImagePiece, MarginsResolveAndFitTheImage)
{
    // The rows show the rules: -1 takes what the other margin leaves of extent - 1, so 21 gives
    // (21 - 1) / 2 = 10 each, 20 gives 9 each, and 21 - 1 - 5 = 15 beside a 5; other negatives
    // become 0; the first margin is capped at the extent and the second at what the first leaves,
    // so 15 and 15 on 21 give 15 and 6.
    const MarginCase cases[] = {
        { "both default, odd", -1, -1, 21, 10, 10 },
        { "both default, even", -1, -1, 20, 9, 9 },
        { "first default", -1, 5, 21, 15, 5 },
        { "second default", 5, -1, 21, 5, 15 },
        { "both given", 3, 4, 21, 3, 4 },
        { "first larger than the image", 50, -1, 21, 21, 0 },
        { "both larger than the image", 30, 30, 21, 21, 0 },
        { "sum larger than the image", 15, 15, 21, 15, 6 },
        { "other negative values", -7, -3, 21, 0, 0 },
        { "one-pixel image", -1, -1, 1, 0, 0 },
    };
    for (const MarginCase& row : cases) {
        SCOPED_TRACE(row.name);
        SkinImagePiece piece;
        piece.topMargin = row.first;
        piece.bottomMargin = row.second;
        piece.leftMargin = row.first;
        piece.rightMargin = row.second;
        // The same pair goes to both axes, so each row checks vertical and horizontal resolution
        // alike.
        SliceMargins margins = ResolveSliceMargins(piece, row.extent, row.extent);
        EXPECT_EQ(margins.top, row.wantFirst);
        EXPECT_EQ(margins.bottom, row.wantSecond);
        EXPECT_EQ(margins.left, row.wantFirst);
        EXPECT_EQ(margins.right, row.wantSecond);
    }
}

TEST(SkinImagePiece, NineZonesLandInTheirAreasInEveryStretchMode)
{
    auto image = ZoneImage();
    // Probe points of a 61 x 41 destination at (5, 7): one per zone.
    const int xs[3] = { 5 + 3, 5 + 30, 5 + 55 };
    // The destination slices 10 | 41 | 10 across from x = 5 and 10 | 21 | 10 down from y = 7, so x
    // = 8, 35, 60 and y = 10, 27, 44 each fall inside one zone.
    const int ys[3] = { 7 + 3, 7 + 20, 7 + 37 };
    for (int mode : { SkinDrawModeGdiStretch, SkinDrawModeGdiplusStretch, SkinDrawModeTiled }) {
        SCOPED_TRACE(mode);
        Canvas canvas(80, 60);
        DrawImagePiece(canvas.dc(), ObjectPiece(*image, RECT { 5, 7, 66, 48 }, mode));
        for (int zy = 0; zy < 3; ++zy) {
            for (int zx = 0; zx < 3; ++zx)
                EXPECT_EQ(canvas.At(xs[zx], ys[zy]), kZones[zy][zx]) << zx << "," << zy;
        }
        // Exactly the destination is painted.
        EXPECT_EQ(canvas.Count(RECT { 0, 0, 80, 60 }, kBackground), 80 * 60 - 61 * 41);
        // The centre area runs from (15, 17) to (56, 38), 41 x 21 = 861 pixels, all in the one
        // centre colour.
        EXPECT_EQ(canvas.Count(RECT { 15, 17, 56, 38 }, kZones[1][1]), 41 * 21);
    }
}

TEST(SkinImagePiece, UnknownDrawModeDrawsTheCornersOnly)
{
    auto image = ZoneImage();
    Canvas canvas(80, 60);
    // Mode 7 is none of the three modes above; only the corner zones are drawn, so the top edge at
    // (30, 0) and the centre at (30, 20) stay background.
    DrawImagePiece(canvas.dc(), ObjectPiece(*image, RECT { 0, 0, 61, 41 }, 7));
    EXPECT_EQ(canvas.At(0, 0), kZones[0][0]);
    EXPECT_EQ(canvas.At(60, 40), kZones[2][2]);
    EXPECT_EQ(canvas.At(30, 0), kBackground);
    EXPECT_EQ(canvas.At(30, 20), kBackground);
}

TEST(SkinImagePiece, GivenTopMarginMovesTheBottomSlice)
{
    // T = 5 and B = -1 on 21 rows give B = 15: source rows 6-20 end the
    // piece unscaled, so the source's middle row 10 lands 10 rows above
    // the bottom edge.
    auto image = ZoneImage();
    SkinImagePiece piece = ObjectPiece(*image, RECT { 0, 0, 21, 41 }, SkinDrawModeGdiplusStretch);
    piece.topMargin = 5;
    Canvas canvas(21, 41);
    DrawImagePiece(canvas.dc(), piece);
    // The one-row middle, source row 5, fills rows 5-25 and the bottom slice takes rows 26-40, so
    // source row 10 lands at row 30.
    EXPECT_EQ(canvas.At(0, 30), kZones[1][0]);
    EXPECT_EQ(canvas.At(0, 29), kZones[0][0]);
    EXPECT_EQ(canvas.At(0, 31), kZones[2][0]);
    EXPECT_EQ(canvas.At(0, 20), kZones[0][0]) << "source row 5 is stretched over the middle";
}

TEST(SkinImagePiece, TiledCentreLeavesTheCornerOfAPartialRow)
{
    // A 20 x 20 tile marked at its top-left pixel, alone in the centre
    // (margins 0) of a 50 x 50 destination.
    auto tile = MakeImage(20, 20, [](int x, int y) { return x == 0 && y == 0 ? 0xFFFF0000u : 0xFF0000FFu; });
    SkinImagePiece piece = ObjectPiece(*tile, RECT { 0, 0, 50, 50 }, SkinDrawModeTiled);
    piece.topMargin = piece.bottomMargin = piece.leftMargin = piece.rightMargin = 0;
    Canvas canvas(60, 60);
    DrawImagePiece(canvas.dc(), piece);
    // Tiles start at 0, 20 and 40 on each axis, so each listed point is a tile origin carrying the
    // red mark.
    for (POINT marked : { POINT { 0, 0 }, POINT { 20, 0 }, POINT { 40, 0 }, POINT { 0, 20 }, POINT { 40, 20 },
             POINT { 0, 40 }, POINT { 20, 40 } })
        EXPECT_EQ(canvas.At(marked.x, marked.y), 0xFFFF0000u) << marked.x << "," << marked.y;
    // The partial column at x 40-49 and the partial row at y 40-49 are drawn, but their shared 10
    // x 10 corner is not, and it is the only unpainted part of the destination.
    EXPECT_EQ(canvas.Count(RECT { 40, 40, 50, 50 }, kBackground), 100);
    EXPECT_EQ(canvas.Count(RECT { 0, 0, 50, 50 }, kBackground), 100);
}

TEST(SkinImagePiece, BadInputDrawsWhatFitsAndNeverHangs)
{
    auto image = ZoneImage();
    auto oneByOne = MakeImage(1, 1, [](int, int) { return 0xFF00FF00u; });
    struct BadCase {
        const char* name;
        SkinImagePiece piece;
    };
    SkinImagePiece hugeMargins = ObjectPiece(*image, RECT { 0, 0, 40, 40 }, SkinDrawModeTiled);
    hugeMargins.topMargin = hugeMargins.leftMargin = 500;
    SkinImagePiece inverted = ObjectPiece(*image, RECT { 40, 40, 0, 0 }, SkinDrawModeGdiStretch);
    SkinImagePiece smallerThanMargins = ObjectPiece(*image, RECT { 0, 0, 8, 8 }, SkinDrawModeTiled);
    // A 1 x 1 tile over a 2^20 square would mean 2^40 tiles; the test requires only that drawing
    // finishes.
    SkinImagePiece hugeTiled = ObjectPiece(*oneByOne, RECT { 0, 0, 1 << 20, 1 << 20 }, SkinDrawModeTiled);
    hugeTiled.topMargin = hugeTiled.bottomMargin = hugeTiled.leftMargin = hugeTiled.rightMargin = 0;
    // Built without ObjectPiece, these keep the default margins and mode and set only the right
    // and bottom edges.
    SkinImagePiece missingFile;
    missingFile.source = SkinImageSourceFile;
    missingFile.filePath = "\\nowhere\\missing.png";
    missingFile.right = missingFile.bottom = 40;
    SkinImagePiece noObject;
    noObject.source = SkinImageSourceObject;
    noObject.right = noObject.bottom = 40;
    SkinImagePiece badRotation = ObjectPiece(*image, RECT { 0, 0, 40, 40 }, SkinDrawModeGdiplusStretch);
    badRotation.rotateFlip = 99;
    const BadCase cases[] = {
        { "margins beyond the image", hugeMargins },
        { "inverted destination", inverted },
        { "destination smaller than the margins", smallerThanMargins },
        { "huge tiled destination", hugeTiled },
        { "missing file", missingFile },
        { "no image object", noObject },
        { "unknown rotate-flip", badRotation },
    };
    for (const BadCase& row : cases) {
        SCOPED_TRACE(row.name);
        Canvas canvas(40, 40);
        DrawImagePiece(canvas.dc(), row.piece);
        // Each piece is also drawn with a null DC; both calls need only return.
        DrawImagePiece(nullptr, row.piece);
    }
    Canvas canvas(40, 40);
    DrawImagePiece(canvas.dc(), inverted);
    EXPECT_EQ(canvas.Count(RECT { 0, 0, 40, 40 }, kBackground), 40 * 40)
        << "an inverted piece is not mirrored into view";
}

TEST(SkinImagePiece, GdiStretchLosesTransparencyWhileGdiplusKeepsIt)
{
    auto clear = MakeImage(3, 3, [](int, int) { return 0x00000000u; });
    Canvas gdi(30, 30);
    DrawImagePiece(gdi.dc(), ObjectPiece(*clear, RECT { 0, 0, 30, 30 }, SkinDrawModeGdiStretch));
    // The fully transparent 3 x 3 source comes out opaque black through GDI, while GDI+ leaves the
    // background untouched.
    EXPECT_EQ(gdi.At(15, 15), 0xFF000000u);
    Canvas gdiplus(30, 30);
    DrawImagePiece(gdiplus.dc(), ObjectPiece(*clear, RECT { 0, 0, 30, 30 }, SkinDrawModeGdiplusStretch));
    EXPECT_EQ(gdiplus.At(15, 15), kBackground);
}

} // namespace
