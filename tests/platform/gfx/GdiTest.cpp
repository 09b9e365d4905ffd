/*
 * Tests the GDI calls against surface-backed device contexts: fills, opaque text rectangles,
 * memory bitmaps, blits, rounded rectangles, fonts, regions and handle lifetimes. Each test draws
 * through an HDC and then reads pixels back from the window surface, or from a bitmap through
 * BitmapPixels, comparing them with Opaque() of the expected COLORREF. A window surface starts at
 * 0 in every pixel, so 0 means the pixel was left untouched. Every brush, pen, bitmap, region and
 * memory DC a test creates is deleted before it ends.
 */
#include "platform/gfx/Gdi.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/Surface.h"

#include <gtest/gtest.h>

namespace {

using platform::gfx::Region;
using platform::gfx::Surface;

// Packs a COLORREF the way surface pixels are read back: alpha 0xFF in the top byte, then red,
// green and blue; RGB(255, 0, 0) gives 0xFFFF0000.
constexpr std::uint32_t Opaque(COLORREF colour)
{
    return 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// surface is declared before dc, so it is already created when the initialiser list passes it to
// CreateSurfaceDC; the destructor releases only the DC.
struct WindowDC {
    std::shared_ptr<Surface> surface = Surface::Create(100, 80);
    HDC dc;
    explicit WindowDC(POINT origin = { 0, 0 }, RECT clip = { 0, 0, 100, 80 })
        : dc(platform::gfx::CreateSurfaceDC(surface, origin, Region(clip)))
    {
    }
    ~WindowDC() { platform::gfx::ReleaseSurfaceDC(dc); }
};

TEST(Gdi, FillRectHonoursOriginAndClip)
{
    // The DC origin (10, 20) maps logical (0, 0) onto surface pixel (10, 20), and the clip covers
    // surface 10..40 by 20..50, right and bottom exclusive. So the oversized fill paints (10, 20)
    // and (39, 49) but not (40, 49) or (9, 20).
    WindowDC window({ 10, 20 }, { 10, 20, 40, 50 });
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all { -50, -50, 200, 200 };
    EXPECT_EQ(FillRect(window.dc, &all, red), 1);
    EXPECT_EQ(window.surface->Pixel(10, 20), Opaque(RGB(255, 0, 0)));
    EXPECT_EQ(window.surface->Pixel(39, 49), Opaque(RGB(255, 0, 0)));
    EXPECT_EQ(window.surface->Pixel(40, 49), 0u);
    EXPECT_EQ(window.surface->Pixel(9, 20), 0u);

    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // Logical 0..2 shifts by the origin to surface 10..12 by 20..22, so (11, 21) turns blue while
    // (12, 22), past the exclusive edge, stays red.
    RECT corner { 0, 0, 2, 2 };
    FillRect(window.dc, &corner, blue);
    EXPECT_EQ(window.surface->Pixel(11, 21), Opaque(RGB(0, 0, 255)));
    EXPECT_EQ(window.surface->Pixel(12, 22), Opaque(RGB(255, 0, 0)));
    DeleteObject(red);
    DeleteObject(blue);
}

TEST(Gdi, FillSolidRectUsesTheBackgroundColour)
{
    WindowDC window;
    SetBkColor(window.dc, RGB(1, 2, 3));
    RECT rect { 5, 5, 6, 6 };
    // ETO_OPAQUE with no string fills the rectangle with the background colour; rectangle 5..6
    // covers only pixel (5, 5).
    EXPECT_TRUE(ExtTextOut(window.dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr));
    EXPECT_EQ(window.surface->Pixel(5, 5), Opaque(RGB(1, 2, 3)));
    EXPECT_EQ(window.surface->Pixel(6, 5), 0u);
}

TEST(Gdi, MemoryBitmapsAreOpaqueAndThirtyTwoBits)
{
    // A DC made without a window has no surface of its own and draws into whatever bitmap is
    // selected.
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 7, 5);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info {};
    ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 7);
    EXPECT_EQ(info.bmHeight, 5);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // A new compatible bitmap starts opaque black, unlike a window surface, which starts at 0.
    EXPECT_EQ(platform::gfx::BitmapPixels(bitmap)->Pixel(3, 3), 0xFF000000u);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_NE(old, nullptr);
    // Selecting the previous object back hands out the bitmap, which confirms that it was
    // selected.
    EXPECT_EQ(SelectObject(memory, old), reinterpret_cast<HGDIOBJ>(bitmap));
    DeleteDC(memory);
    DeleteObject(bitmap);
    // A zero width and a size too large to allocate both yield a null handle.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 1 << 20, 1 << 20), nullptr);
}

TEST(Gdi, BitBltCopiesBetweenWindowAndMemory)
{
    WindowDC window;
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    RECT rect { 20, 10, 30, 20 };
    FillRect(window.dc, &rect, green);

    HDC memory = CreateCompatibleDC(window.dc);
    HBITMAP bitmap = CreateCompatibleBitmap(window.dc, 10, 10);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The green fill covers window 20..30 by 10..20, so copying from (25, 15) makes memory pixels
    // 0..4 green. Memory (5, 5) reads window (30, 20), which lies outside the fill.
    EXPECT_TRUE(BitBlt(memory, 0, 0, 10, 10, window.dc, 25, 15, SRCCOPY));
    auto pixels = platform::gfx::BitmapPixels(bitmap);
    EXPECT_EQ(pixels->Pixel(0, 0), Opaque(RGB(0, 200, 0)));
    EXPECT_EQ(pixels->Pixel(4, 4), Opaque(RGB(0, 200, 0)));
    EXPECT_EQ(pixels->Pixel(5, 5), 0u); // the window's untouched, transparent pixels

    // Back into the window, twice as large.
    EXPECT_TRUE(StretchBlt(window.dc, 60, 40, 20, 20, memory, 0, 0, 10, 10, SRCCOPY));
    // The scale is 2, so memory (4, 4) covers window 68..69 by 48..49, which puts (69, 49) in
    // green. Window (70, 50) comes from memory (5, 5), which holds 0.
    EXPECT_EQ(window.surface->Pixel(69, 49), Opaque(RGB(0, 200, 0)));
    EXPECT_EQ(window.surface->Pixel(70, 50), 0u);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    DeleteObject(green);
}

TEST(Gdi, BitBltWithinOneSurfaceReadsTheOldPixels)
{
    WindowDC window;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT rect { 0, 0, 4, 1 };
    FillRect(window.dc, &rect, red);
    // Source 0..3 is red and lands on 2..5, so (5, 0) is red, while (6, 0) lies beyond the copy
    // and stays 0.
    EXPECT_TRUE(BitBlt(window.dc, 2, 0, 4, 1, window.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(window.surface->Pixel(5, 0), Opaque(RGB(255, 0, 0)));
    EXPECT_EQ(window.surface->Pixel(6, 0), 0u);
    DeleteObject(red);
}

TEST(Gdi, NegativeSizesDrawNothing)
{
    WindowDC source;
    WindowDC dest;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all { 0, 0, 100, 80 };
    FillRect(source.dc, &all, red);
    // A negative destination or source width or height makes StretchBlt and BitBlt return FALSE.
    EXPECT_FALSE(StretchBlt(dest.dc, 10, 10, -5, 5, source.dc, 0, 0, 5, 5, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dest.dc, 10, 10, 5, 5, source.dc, 0, 0, 5, -5, SRCCOPY));
    EXPECT_FALSE(BitBlt(dest.dc, 10, 10, 5, -5, source.dc, 0, 0, SRCCOPY));
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(dest.surface->Pixel(x, 8), 0u);
    DeleteObject(red);
}

TEST(Gdi, RoundRectOutlinesWithThePenAndFillsWithTheBrush)
{
    WindowDC window;
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(11, 33, 56));
    HBRUSH brush = CreateSolidBrush(RGB(23, 76, 126));
    HGDIOBJ oldPen = SelectObject(window.dc, pen);
    HGDIOBJ oldBrush = SelectObject(window.dc, brush);
    // With zero corner sizes the outline uses the pen on columns 10 and 19 and rows 10 and 15, the
    // brush fills inside them, and right and bottom stay exclusive, so (20, 15) and (19, 16) are
    // untouched.
    EXPECT_TRUE(RoundRect(window.dc, 10, 10, 20, 16, 0, 0));
    EXPECT_EQ(window.surface->Pixel(10, 10), Opaque(RGB(11, 33, 56)));
    EXPECT_EQ(window.surface->Pixel(19, 15), Opaque(RGB(11, 33, 56)));
    EXPECT_EQ(window.surface->Pixel(11, 11), Opaque(RGB(23, 76, 126)));
    EXPECT_EQ(window.surface->Pixel(18, 14), Opaque(RGB(23, 76, 126)));
    EXPECT_EQ(window.surface->Pixel(20, 15), 0u);
    EXPECT_EQ(window.surface->Pixel(19, 16), 0u);

    // A hollow brush leaves the inside alone; round corners stay unpainted.
    SelectObject(window.dc, GetStockObject(NULL_BRUSH));
    // On 40..60 with 10 x 10 corners, the top edge at (50, 40) gets the pen. The centre stays
    // empty under NULL_BRUSH, and corner (40, 40) lies outside the arc.
    EXPECT_TRUE(RoundRect(window.dc, 40, 40, 60, 60, 10, 10));
    EXPECT_EQ(window.surface->Pixel(50, 40), Opaque(RGB(11, 33, 56)));
    EXPECT_EQ(window.surface->Pixel(50, 50), 0u);
    EXPECT_EQ(window.surface->Pixel(40, 40), 0u);
    SelectObject(window.dc, oldPen);
    SelectObject(window.dc, oldBrush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(Gdi, DeadAndStaleHandlesFailHarmlessly)
{
    WindowDC window;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT rect { 0, 0, 10, 10 };
    // Once the surface is marked destroyed, drawing through its DC reports failure and writes no
    // pixels.
    window.surface->MarkDestroyed();
    EXPECT_EQ(FillRect(window.dc, &rect, red), 0);
    EXPECT_EQ(window.surface->Pixel(5, 5), 0u);

    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(DeleteDC(memory));
    // A second DeleteDC fails, and every later use of the deleted handle returns failure values.
    EXPECT_FALSE(DeleteDC(memory));
    EXPECT_EQ(FillRect(memory, &rect, red), 0);
    EXPECT_EQ(SelectObject(memory, red), nullptr);
    EXPECT_FALSE(BitBlt(memory, 0, 0, 1, 1, window.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_FALSE(DeleteObject(red));
    EXPECT_EQ(FillRect(nullptr, &rect, red), 0);
    // Deleting a stock object reports success, yet GetStockObject still returns it.
    EXPECT_TRUE(DeleteObject(GetStockObject(NULL_BRUSH)));
    EXPECT_NE(GetStockObject(NULL_BRUSH), nullptr);
}

TEST(Gdi, HandlesAreNeverReused)
{
    HBRUSH first = CreateSolidBrush(0);
    DeleteObject(first);
    HBRUSH second = CreateSolidBrush(0);
    // A handle created after a deletion gets a new value, so a stale handle never names a live
    // object.
    EXPECT_NE(HandleValue(first), HandleValue(second));
    DeleteObject(second);
}

TEST(Gdi, FontsReportTheirLogFont)
{
    // GetObject on a font fills a LOGFONT with the values it was created from: height 12,
    // FW_NORMAL, underline 1 and face "Song".
    HFONT font = CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 1, 0, 0, 0, 0, 0, FF_SWISS, "Song");
    LOGFONT info {};
    ASSERT_EQ(GetObject(font, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.lfHeight, 12);
    EXPECT_EQ(info.lfWeight, FW_NORMAL);
    EXPECT_EQ(info.lfUnderline, 1);
    EXPECT_STREQ(info.lfFaceName, "Song");
    info.lfUnderline = 0;
    // Feeding the edited LOGFONT back through CreateFontIndirect keeps the face and takes the
    // changed underline.
    HFONT plain = CreateFontIndirect(&info);
    LOGFONT again {};
    GetObject(plain, sizeof again, &again);
    EXPECT_EQ(again.lfUnderline, 0);
    EXPECT_STREQ(again.lfFaceName, "Song");
    DeleteObject(font);
    DeleteObject(plain);
}

TEST(GdiRegion, CombineTestAndBox)
{
    // a spans x 0..10 and b spans 5..15. Their union is 0..15 and their intersection is 5..10. XOR
    // leaves two strips, 0..5 and 10..15, so it is complex, its box is 0..15 and it misses (7, 5).
    // The difference a minus b is 0..5.
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 0, 15, 10);
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        const char* name;
        int mode;
        int kind;
        RECT box;
        bool containsMiddle;
    } const cases[] = {
        { "or", RGN_OR, SIMPLEREGION, { 0, 0, 15, 10 }, true },
        { "and", RGN_AND, SIMPLEREGION, { 5, 0, 10, 10 }, true },
        { "xor", RGN_XOR, COMPLEXREGION, { 0, 0, 15, 10 }, false },
        { "diff", RGN_DIFF, SIMPLEREGION, { 0, 0, 5, 10 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CombineRgn(result, a, b, c.mode), c.kind);
        // The box is preset to -1 so the checks can see that GetRgnBox wrote it.
        RECT box { -1, -1, -1, -1 };
        EXPECT_EQ(GetRgnBox(result, &box), c.kind);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(PtInRegion(result, 7, 5), c.containsMiddle);
    }
    // A null source region makes CombineRgn return ERROR.
    EXPECT_EQ(CombineRgn(result, a, nullptr, RGN_OR), ERROR);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(result);
}

TEST(GdiRegion, EllipsesExcludeRightAndBottomEdges)
{
    HRGN ellipse = CreateEllipticRgn(0, 0, 10, 10);
    // The ellipse includes its top row 0 and its bottom row 9 but not row 10 or corner (0, 0), and
    // it is complex with a box reaching 10.
    EXPECT_TRUE(PtInRegion(ellipse, 5, 0));
    EXPECT_TRUE(PtInRegion(ellipse, 5, 9));
    EXPECT_FALSE(PtInRegion(ellipse, 5, 10));
    EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
    RECT box {};
    EXPECT_EQ(GetRgnBox(ellipse, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 10);
    HRGN same = CreateEllipticRgn(0, 0, 10, 10);
    HRGN other = CreateRectRgn(0, 0, 10, 10);
    EXPECT_TRUE(EqualRgn(ellipse, same));
    EXPECT_FALSE(EqualRgn(ellipse, other));
    DeleteObject(ellipse);
    DeleteObject(same);
    DeleteObject(other);
    // PtInRegion on a deleted region returns false.
    EXPECT_FALSE(PtInRegion(ellipse, 5, 5));
}

} // namespace
