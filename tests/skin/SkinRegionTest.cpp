/*
 * Tests BuildRegionFromAlpha, which builds a region from an area of a GDI+ image's alpha, and
 * ApplyImageRegion, which sets that shape on a window. The expected shapes are assembled with
 * CreateRectRgn and CombineRgn and compared by shape with EqualRgn. Every region a test makes is
 * deleted before it ends.
 */
#include "tests/skin/SkinTestCanvas.h"

#include "skin/painter/SkinRegion.h"

#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/core/WindowStyles.h"

#include <gtest/gtest.h>

namespace {

using testsupport::MakeImage;

// 10 x 4 with transparent runs: row 0 opaque at 0-2 and 6-9, row 1 fully
// transparent, row 2 opaque at 4, row 3 opaque everywhere.
std::unique_ptr<Gdiplus::Bitmap> RunsImage()
{
    return MakeImage(10, 4, [](int x, int y) {
        bool opaque = (y == 0 && (x < 3 || x >= 6)) || (y == 2 && x == 4) || y == 3;
        // 0x80FF0000 has a half alpha byte and still counts as part of the shape, while the
        // zero-alpha value is left out.
        return opaque ? 0x80FF0000u : 0x00FFFFFFu;
    });
}

TEST(SkinRegion, OpaqueRunsBecomeTheRegion)
{
    auto image = RunsImage();
    HRGN region = BuildRegionFromAlpha(image.get(), 0, 0, 10, 4);
    ASSERT_TRUE(region);
    // The expected shape is the four opaque runs: row 0 gives [0,3) and [6,10), row 2 gives [4,5)
    // and row 3 the whole row. Row 1 adds nothing, and EqualRgn does not care how the rectangles
    // are split.
    HRGN expected = CreateRectRgn(0, 0, 3, 1);
    for (RECT rect : { RECT { 6, 0, 10, 1 }, RECT { 4, 2, 5, 3 }, RECT { 0, 3, 10, 4 } }) {
        HRGN part = CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
        CombineRgn(expected, expected, part, RGN_OR);
        DeleteObject(part);
    }
    EXPECT_TRUE(EqualRgn(region, expected));
    DeleteObject(expected);
    DeleteObject(region);
}

TEST(SkinRegion, AreaIsInImageCoordinatesAndPixelsOutsideCountAsOpaque)
{
    auto image = RunsImage();
    // The arguments read as x, y, width, height in image coordinates. The area therefore covers x
    // 4..13 and rows 1..2, and columns 10..13 lie past the 10-pixel-wide image.
    HRGN region = BuildRegionFromAlpha(image.get(), 4, 1, 10, 2);
    ASSERT_TRUE(region);
    EXPECT_FALSE(PtInRegion(region, 4, 1));
    EXPECT_TRUE(PtInRegion(region, 10, 1)) << "beyond the image";
    EXPECT_TRUE(PtInRegion(region, 4, 2));
    EXPECT_FALSE(PtInRegion(region, 5, 2));
    EXPECT_FALSE(PtInRegion(region, 4, 3)) << "outside the area";
    DeleteObject(region);
}

TEST(SkinRegion, NoImageOrNoPixelsGiveNoRegion)
{
    EXPECT_EQ(BuildRegionFromAlpha(nullptr, 0, 0, 5, 5), nullptr);
    // A bitmap loaded from a null stream is in an error state and yields no region, just like a
    // null image.
    Gdiplus::Bitmap failed(static_cast<IStream*>(nullptr));
    EXPECT_EQ(BuildRegionFromAlpha(&failed, 0, 0, 5, 5), nullptr);
    auto clear = MakeImage(5, 5, [](int, int) { return 0u; });
    // A fully transparent image still gives a region handle, but an empty one.
    HRGN region = BuildRegionFromAlpha(clear.get(), 0, 0, 5, 5);
    RECT box;
    EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
    DeleteObject(region);
}

TEST(SkinRegion, OnlyAShapeWithPixelsIsApplied)
{
    HWND window = CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 10, 4, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    // The probe only receives a copy of the window's region. An ERROR result means no region is
    // set.
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    auto clear = MakeImage(10, 4, [](int, int) { return 0u; });
    ApplyImageRegion(window, clear.get(), RECT { 0, 0, 10, 4 });
    EXPECT_EQ(GetWindowRgn(window, probe), ERROR) << "a fully transparent image keeps the window whole";
    ApplyImageRegion(window, nullptr, RECT { 0, 0, 10, 4 });
    EXPECT_EQ(GetWindowRgn(window, probe), ERROR);

    auto image = RunsImage();
    ApplyImageRegion(window, image.get(), RECT { 0, 0, 10, 4 });
    ASSERT_NE(GetWindowRgn(window, probe), ERROR);
    // (0,0) lies in row 0's first run and (0,1) in the transparent row 1, so the window takes the
    // alpha shape.
    EXPECT_TRUE(PtInRegion(probe, 0, 0));
    EXPECT_FALSE(PtInRegion(probe, 0, 1));
    DeleteObject(probe);
    DestroyWindow(window);
}

} // namespace
