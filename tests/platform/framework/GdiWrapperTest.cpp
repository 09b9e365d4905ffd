/*
 * Tests the GDI wrappers against the platform's GDI handle table: CDC drawing into selected
 * bitmaps and copying between memory DCs, FromHandle wrapping, and ownership measured by the
 * table's live-object count. It also checks LOGFONT round trips and region combining. Pixels are
 * read from the bitmap's storage and compared as opaque alpha-red-green-blue values built by
 * Opaque.
 */
#include "platform/framework/core/CRect.h"
#include "platform/framework/gdi/CDC.h"
#include "platform/framework/gdi/CGdiObject.h"
#include "platform/gfx/GdiHandleTable.h"

#include <gtest/gtest.h>

namespace {

// A COLORREF keeps red in its low byte; this reorders it with full alpha, so RGB(200, 0, 0)
// becomes 0xFFC80000.
constexpr std::uint32_t Opaque(COLORREF colour)
{
    return 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

std::uint32_t PixelOf(const CBitmap& bitmap, int x, int y)
{
    return platform::gfx::BitmapPixels(bitmap)->Pixel(x, y);
}

// Entries the GDI table holds, compared before and after to see that wrappers create and delete
// exactly what they should.
size_t LiveGdiObjects()
{
    return platform::gfx::GdiTable::Instance().CountForTesting();
}

TEST(CDC, DrawsIntoASelectedBitmapAndCopiesBetweenDCs)
{
    CDC source;
    ASSERT_TRUE(source.CreateCompatibleDC(nullptr));
    CBitmap sourceBitmap;
    ASSERT_TRUE(sourceBitmap.CreateCompatibleBitmap(&source, 20, 10));
    CBitmap* previous = source.SelectObject(&sourceBitmap);
    ASSERT_NE(previous, nullptr);
    source.FillSolidRect(CRect(0, 0, 20, 10), RGB(10, 20, 30));
    // A 1 by 1 rectangle at (2, 3) changes just that pixel, which the copy must carry to the
    // target.
    source.FillSolidRect(2, 3, 1, 1, RGB(200, 0, 0));

    CDC target;
    ASSERT_TRUE(target.CreateCompatibleDC(&source));
    CBitmap targetBitmap;
    ASSERT_TRUE(targetBitmap.CreateCompatibleBitmap(&source, 20, 10));
    target.SelectObject(&targetBitmap);
    EXPECT_TRUE(target.BitBlt(0, 0, 20, 10, &source, 0, 0, SRCCOPY));
    EXPECT_EQ(PixelOf(targetBitmap, 2, 3), Opaque(RGB(200, 0, 0)));
    EXPECT_EQ(PixelOf(targetBitmap, 0, 0), Opaque(RGB(10, 20, 30)));

    CBrush brush(RGB(0, 255, 0));
    // CRect's right and bottom are exclusive, so (5, 5, 6, 6) fills only pixel (5, 5).
    target.FillRect(CRect(5, 5, 6, 6), &brush);
    EXPECT_EQ(PixelOf(targetBitmap, 5, 5), Opaque(RGB(0, 255, 0)));
    // Selecting back the original bitmap releases ours for deletion.
    source.SelectObject(previous);
}

TEST(CDC, FromHandleWrapsWithoutOwning)
{
    HDC dc = CreateCompatibleDC(nullptr);
    CDC* wrapper = CDC::FromHandle(dc);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetSafeHdc(), dc);
    // Repeated FromHandle on one DC returns the same wrapper, and null maps to null.
    EXPECT_EQ(CDC::FromHandle(dc), wrapper);
    EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
    // DeleteDC succeeds, so the wrapper did not delete the DC it wraps.
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(CGdiObject, WrappersDeleteWhatTheyHoldAndDetachGivesItBack)
{
    const size_t before = LiveGdiObjects();
    {
        CBrush brush(RGB(1, 2, 3));
        CPen pen(PS_SOLID, 1, RGB(4, 5, 6));
        CFont font;
        EXPECT_TRUE(font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "宋体"));
        // A second CreateFont on a wrapper that already holds a font fails and adds nothing, so
        // only four new objects are counted.
        EXPECT_FALSE(font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "宋体"));
        CRgn region;
        EXPECT_TRUE(region.CreateRectRgn(0, 0, 4, 4));
        EXPECT_EQ(LiveGdiObjects(), before + 4);
    }
    EXPECT_EQ(LiveGdiObjects(), before);

    HBRUSH kept;
    {
        CBrush brush(RGB(1, 2, 3));
        kept = static_cast<HBRUSH>(brush);
        EXPECT_EQ(brush.Detach(), reinterpret_cast<HGDIOBJ>(kept));
    }
    // Detach handed the brush back, so the wrapper's destructor left it alive.
    EXPECT_EQ(LiveGdiObjects(), before + 1);
    CBrush* temporary = CBrush::FromHandle(kept);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(static_cast<HBRUSH>(*temporary), kept);
    EXPECT_TRUE(DeleteObject(kept));
    EXPECT_EQ(LiveGdiObjects(), before);
}

TEST(CFont, LogFontRoundTripsTheUnderline)
{
    CFont plain;
    ASSERT_TRUE(plain.CreateFont(12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "宋体"));
    LOGFONT logFont {};
    ASSERT_NE(plain.GetLogFont(&logFont), 0);
    EXPECT_EQ(logFont.lfHeight, 12);
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    logFont.lfUnderline = TRUE;
    CFont underlined;
    ASSERT_TRUE(underlined.CreateFontIndirect(&logFont));
    LOGFONT readBack {};
    underlined.GetLogFont(&readBack);
    EXPECT_EQ(readBack.lfUnderline, TRUE);
    EXPECT_STREQ(readBack.lfFaceName, "宋体");
}

TEST(CRgn, CombinesIntoAnExistingRegion)
{
    CRgn left;
    CRgn right;
    CRgn both;
    ASSERT_TRUE(left.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(right.CreateRectRgn(20, 0, 30, 10));
    // CombineRgn writes into an existing region, so both is created empty first.
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    // The rectangles are apart, so the union is COMPLEXREGION, the gap point (15, 5) is outside
    // and the box spans 0 to 30.
    EXPECT_EQ(both.CombineRgn(&left, &right, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(both.PtInRegion(CPoint(25, 5)));
    EXPECT_FALSE(both.PtInRegion(15, 5));
    CRect box;
    both.GetRgnBox(box);
    EXPECT_EQ(box, CRect(0, 0, 30, 10));
}

} // namespace
