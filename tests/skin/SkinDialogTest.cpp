/*
 * Tests the skinned dialog base through TestDialog. It covers caption removal and reading the
 * sizing frame at start-up, dragging by the caption band, resizing by the border, maximising on
 * double-click, track sizes, window regions, the order of background painting, and key handling.
 * Most tests compare kSkinnedDialog, which the tests show can resize and maximise, with
 * kPlainDialog, which does neither. Settings such as SetCaptionHeight, SetMinTrackSize and
 * SetRoundCorners are made before Open, and results are read back from window rectangles, styles,
 * regions and pixels after pumping.
 */
#include "tests/skin/SkinTestDialog.h"
#include "tests/skin/SkinTestSupport.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

// Returns the window's screen rectangle, or an all-zero rectangle if the call fails.
RECT WindowRectOf(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    return rect;
}

void Drag(HWND window, POINT from, POINT by)
{
    // The drag goes through a halfway point before the end, so the window sees motion before the
    // release. Dragging by (20,10) passes (+10,+5), then reaches (+20,+10) and releases there.
    const POINT start = ScreenOf(window, from);
    automation::PressMouse(start);
    automation::MoveMouse({ start.x + by.x / 2, start.y + by.y / 2 });
    automation::MoveMouse({ start.x + by.x, start.y + by.y });
    automation::ReleaseMouse({ start.x + by.x, start.y + by.y });
    automation::PumpUntilIdle();
}

} // namespace

// With the caption gone, the client area fills the whole window, so the client's right edge equals
// the window's width.
TEST(SkinDialog, InitialisationDropsTheCaptionAndReadsTheSizingFrame)
{
    TestDialog skinned(kSkinnedDialog);
    ASSERT_TRUE(skinned.Open());
    EXPECT_EQ(skinned.GetStyle() & WS_CAPTION, 0u);
    EXPECT_TRUE(skinned.m_bResizable);
    RECT client {};
    skinned.GetClientRect(&client);
    const RECT window = WindowRectOf(skinned);
    EXPECT_EQ(client.right, window.right - window.left);
    EXPECT_EQ(client.bottom, window.bottom - window.top);

    TestDialog plain(kPlainDialog);
    ASSERT_TRUE(plain.Open());
    EXPECT_FALSE(plain.m_bResizable);
    skinned.DestroyWindow();
    plain.DestroyWindow();
}

TEST(SkinDialog, CaptionBandDragsExactlyDownToItsHeight)
{
    struct Case {
        const char* name;
        int y;
        bool moves;
    };
    // With a band height of 30, the band includes y = 30 and excludes y = 31. A drag inside it
    // moves the window by exactly the drag vector and keeps its width.
    const Case cases[] = { { "at the band's height", 30, true }, { "one pixel lower", 31, false },
        { "top of the band", 10, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a fresh dialog because a successful drag moves the window.
        TestDialog dialog(kPlainDialog);
        dialog.SetCaptionHeight(30);
        ASSERT_TRUE(dialog.Open());
        const RECT before = WindowRectOf(dialog);
        Drag(dialog, { 150, c.y }, { 20, 10 });
        const RECT after = WindowRectOf(dialog);
        EXPECT_EQ(after.left, before.left + (c.moves ? 20 : 0));
        EXPECT_EQ(after.top, before.top + (c.moves ? 10 : 0));
        EXPECT_EQ(after.right - after.left, before.right - before.left);
        dialog.DestroyWindow();
    }
}

TEST(SkinDialog, WithoutACaptionHeightNothingDrags)
{
    // With no caption height set, even y = 2 lies outside any band, so the drag leaves the window
    // where it was.
    TestDialog dialog(kPlainDialog);
    ASSERT_TRUE(dialog.Open());
    const RECT before = WindowRectOf(dialog);
    Drag(dialog, { 150, 2 }, { 20, 10 });
    EXPECT_EQ(WindowRectOf(dialog).left, before.left);
    dialog.DestroyWindow();
}

TEST(SkinDialog, ResizeBorderSizesOnlyWithASizingFrame)
{
    TestDialog skinned(kSkinnedDialog);
    ASSERT_TRUE(skinned.Open());
    const RECT before = WindowRectOf(skinned);
    // The window is 300 x 180, so (298,178) lies on the bottom-right border; dragging by (30,20)
    // grows it by the same amounts. The plain template has no sizing frame, so the same drag
    // leaves its width unchanged.
    Drag(skinned, { 298, 178 }, { 30, 20 });
    RECT after = WindowRectOf(skinned);
    EXPECT_EQ(after.right - after.left, (before.right - before.left) + 30);
    EXPECT_EQ(after.bottom - after.top, (before.bottom - before.top) + 20);
    // The sizing cursor shows over the border.
    automation::MoveMouse(ScreenOf(skinned, { 2, 100 }));
    automation::PumpUntilIdle();
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32644);
    skinned.DestroyWindow();

    TestDialog plain(kPlainDialog);
    ASSERT_TRUE(plain.Open());
    const RECT plainBefore = WindowRectOf(plain);
    Drag(plain, { 298, 178 }, { 30, 20 });
    after = WindowRectOf(plain);
    EXPECT_EQ(after.right - after.left, plainBefore.right - plainBefore.left);
    plain.DestroyWindow();
}

TEST(SkinDialog, DoubleClickMaximisesOnlyWithAMaximizeBox)
{
    TestDialog skinned(kSkinnedDialog);
    // A double-click inside the 30-pixel band maximises the skinned dialog and a second one
    // restores it. The plain template has no maximise box and never zooms.
    skinned.SetCaptionHeight(30);
    ASSERT_TRUE(skinned.Open());
    automation::DoubleClick(ScreenOf(skinned, { 150, 20 }));
    automation::PumpUntilIdle();
    EXPECT_TRUE(skinned.IsZoomed());
    automation::DoubleClick(ScreenOf(skinned, { 150, 20 }));
    automation::PumpUntilIdle();
    EXPECT_FALSE(skinned.IsZoomed());
    skinned.DestroyWindow();

    TestDialog plain(kPlainDialog);
    plain.SetCaptionHeight(30);
    ASSERT_TRUE(plain.Open());
    automation::DoubleClick(ScreenOf(plain, { 150, 20 }));
    automation::PumpUntilIdle();
    EXPECT_FALSE(plain.IsZoomed());
    plain.DestroyWindow();
}

TEST(SkinDialog, MinimumTrackSizeNeedsBothValues)
{
    struct Case {
        const char* name;
        int width;
        int height;
        POINT expected;
    };
    // The minimum is written only when both values are non-zero. With width alone, the -1
    // sentinels set before the send come back untouched.
    const Case cases[] = { { "both", 200, 150, { 200, 150 } }, { "width only", 200, 0, { -1, -1 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dialog(kSkinnedDialog);
        dialog.SetMinTrackSize(c.width, c.height);
        ASSERT_TRUE(dialog.Open());
        MINMAXINFO info {};
        info.ptMinTrackSize = { -1, -1 };
        dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, c.expected.x);
        EXPECT_EQ(info.ptMinTrackSize.y, c.expected.y);
        // In every case the maximum is the frame plus the full-screen size, and the height also
        // adds a caption.
        EXPECT_EQ(info.ptMaxSize.x, GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXFULLSCREEN));
        EXPECT_EQ(info.ptMaxSize.y,
            GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION));
        dialog.DestroyWindow();
    }
}

TEST(SkinDialog, EverySizeChangeRenewsTheRegion)
{
    // A plain rectangle gives a region equal to the 0,0,300,180 client rectangle, corners
    // included.
    TestDialog square(kSkinnedDialog);
    ASSERT_TRUE(square.Open());
    EXPECT_TRUE(RegionHas(square, 0, 0));
    // GetWindowRgn copies into a region that already exists, so an empty one is made first. A zero
    // return would mean no region was copied.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(square, region), 0);
    HRGN rectangle = CreateRectRgn(0, 0, 300, 180);
    EXPECT_TRUE(EqualRgn(region, rectangle));
    DeleteObject(region);
    DeleteObject(rectangle);
    square.DestroyWindow();

    TestDialog round(kSkinnedDialog);
    // Rounded corners remove both the top-left and the bottom-right pixels. After resizing to 200
    // x 100, the region is rebuilt for the new size: (199,99) is a cut corner, (199,50) is an
    // edge, and x = 250 is beyond the new width.
    round.SetRoundCorners(20, 20, 20, 20);
    ASSERT_TRUE(round.Open());
    EXPECT_FALSE(RegionHas(round, 0, 0));
    EXPECT_FALSE(RegionHas(round, 299, 179));
    EXPECT_TRUE(RegionHas(round, 150, 90));
    round.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
    automation::PumpUntilIdle();
    EXPECT_FALSE(RegionHas(round, 199, 99));
    EXPECT_TRUE(RegionHas(round, 199, 50));
    EXPECT_FALSE(RegionHas(round, 250, 50));
    round.DestroyWindow();
}

TEST(SkinDialog, EraseDrawsBackgroundImagesTextsThenOverlay)
{
    TestDialog dialog(kSkinnedDialog);
    dialog.SetBackgroundColor(RGB(0x20, 0x40, 0x60));
    // A solid background, a nine-zone image in 0,0,60,40 and a text at (200,10) are added before
    // Open. The overlay comes from the test dialog itself.
    dialog.AddPieceFromResource(kNineZones, CString("PNG"), -1, FALSE, RECT { 0, 0, 60, 40 }, 0, 0);
    dialog.AddText(CString("\xD6\xD0\xCE\xC4"), CString("\xCB\xCE\xCC\xE5"), 0xFF000000, 200, 10, 12, TRUE);
    ASSERT_TRUE(dialog.Open());
    // Clearing the log keeps only the steps of the forced repaint. That repaint records the texts
    // step and then the overlay step.
    dialog.m_paintSteps.clear();
    dialog.Invalidate(TRUE);
    dialog.UpdateWindow();
    EXPECT_EQ(dialog.m_paintSteps, (std::vector<std::string> { "texts", "overlay" }));
    // Background where nothing else is.
    EXPECT_EQ(automation::PixelAt(dialog, { 150, 30 }), 0xFF204060u);
    // The image over the background.
    EXPECT_NE(automation::PixelAt(dialog, { 30, 20 }), 0xFF204060u);
    // The overlay over everything.
    EXPECT_EQ(automation::PixelAt(dialog, { 285, 165 }), 0xFF123456u);
    // Some pixel of the text differs from the background.
    bool textDrawn = false;
    // Scans a 60 x 20 box starting at the text's origin (200,10) for any pixel that differs from
    // the background colour.
    for (int x = 200; x < 260 && !textDrawn; ++x) {
        for (int y = 10; y < 30 && !textDrawn; ++y)
            textDrawn = automation::PixelAt(dialog, { x, y }) != 0xFF204060u;
    }
    EXPECT_TRUE(textDrawn);
    dialog.DestroyWindow();
}

TEST(SkinDialog, SpaceAndEscAreSwallowedAndEnterReachesTheDialog)
{
    TestDialog dialog(kPlainDialog);
    ASSERT_TRUE(dialog.Open());
    SetForegroundWindow(dialog);
    // By default Escape causes no cancel and space sends no WM_COMMAND, while Enter produces
    // exactly one OK. After SetSwallowKeys, Escape reaches the cancel handler and Enter no longer
    // adds an OK.
    automation::TapKey(VK_ESCAPE);
    automation::TapKey(VK_SPACE);
    automation::PumpUntilIdle();
    EXPECT_EQ(dialog.m_cancels, 0);
    EXPECT_TRUE(dialog.ReceivedOf(WM_COMMAND).empty());
    automation::TapKey(VK_RETURN);
    automation::PumpUntilIdle();
    EXPECT_EQ(dialog.m_oks, 1);

    dialog.SetSwallowKeys(FALSE, FALSE, TRUE, TRUE);
    automation::TapKey(VK_ESCAPE);
    automation::TapKey(VK_RETURN);
    automation::PumpUntilIdle();
    EXPECT_EQ(dialog.m_cancels, 1);
    EXPECT_EQ(dialog.m_oks, 1);
    dialog.DestroyWindow();
}
