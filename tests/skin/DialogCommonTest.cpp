/*
 * Tests for CDialogCommon's border-resize handling and its round-corner window regions, using a
 * 300 x 200 popup whose messages are recorded. A press in the border must post one
 * WM_NCLBUTTONDOWN carrying the zone's hit-test code and set that zone's cursor, while mouse moves
 * only set the cursor. ApplyRoundCorners sets a window region cut by the m_corners diameters and
 * recomputed from the current size, and CreateRoundCornerRegion must return a region even for
 * diameters larger than the window or for a size of zero.
 */
#include "skin/controls/DialogCommon.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "tests/platform/window/TestWindows.h"
#include "tests/skin/SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;
using testsupport::RegionHas;
namespace automation = platform::window::automation;

namespace {

class DialogCommon : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sizing loop itself is the window system's; only the request
        // for it is looked at here.
        m_window = MakeWindow(WS_POPUP | WS_VISIBLE, { 100, 100, 400, 300 }, nullptr, 0,
            [](HWND, UINT message, WPARAM, LPARAM, bool& handled) {
                // Marking the press handled keeps the window procedure from acting on it, so the
                // test only observes the posted request.
                handled = message == WM_NCLBUTTONDOWN;
                return LRESULT { 0 };
            });
        automation::PumpUntilIdle();
        // Drops the messages seen during creation and first paint, so only the ones caused by each
        // test are counted.
        ClearSeen();
    }
    void TearDown() override
    {
        DestroyWindow(m_window);
        automation::PumpUntilIdle();
    }

    std::vector<Seen> SizingRequests() { return SeenBy(m_window, WM_NCLBUTTONDOWN); }

    HWND m_window = nullptr;
    CDialogCommon m_common;
};

} // namespace

TEST_F(DialogCommon, PressInTheBorderAsksForTheZonesSizingLoop)
{
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // (3, 3) lies in the top-left corner zone; the request carries HTTOPLEFT and the same client
    // point packed with MAKELPARAM.
    m_common.OnResizeButtonDown(m_window, 3, 3);
    std::vector<Seen> requests = SizingRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].wParam, static_cast<WPARAM>(HTTOPLEFT));
    EXPECT_EQ(requests[0].lParam, MAKELPARAM(3, 3));
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32642);

    ClearSeen();
    // (3, 100) is in the left band but away from both corners, so it gives HTLEFT.
    m_common.OnResizeButtonDown(m_window, 3, 100);
    requests = SizingRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].wParam, static_cast<WPARAM>(HTLEFT));
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32644);
}

TEST_F(DialogCommon, PressInsideDoesNothing)
{
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    // (150, 100) is the middle of the 300 x 200 client area: nothing is requested and the cursor
    // is expected not to be changed.
    m_common.OnResizeButtonDown(m_window, 150, 100);
    EXPECT_TRUE(SizingRequests().empty());
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32649);
}

TEST_F(DialogCommon, MoveOnlyShowsTheSizingCursor)
{
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // (150, 197) is in the bottom band, which sets that band's cursor.
    m_common.OnResizeMouseMove(m_window, 150, 197);
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32645);
    // Moving to the middle does not restore the cursor; the one from the bottom band stays.
    m_common.OnResizeMouseMove(m_window, 150, 100);
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32645);
    EXPECT_TRUE(SizingRequests().empty());
}

TEST_F(DialogCommon, SquareCornersStillSetARectangularRegion)
{
    // With the default m_corners, which cut nothing, the region is still set and equals the full
    // 300 x 200 rectangle.
    m_common.ApplyRoundCorners(m_window);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(m_window, region), 0);
    HRGN rectangle = CreateRectRgn(0, 0, 300, 200);
    EXPECT_TRUE(EqualRgn(region, rectangle));
    DeleteObject(region);
    DeleteObject(rectangle);
}

TEST_F(DialogCommon, RoundCornersCutEachCornerAndFollowTheSize)
{
    // A diameter of 20 at every corner: each outermost corner pixel is cut, while edge pixels 20
    // from a corner and (6, 6) inside the curve stay.
    m_common.m_corners = { 20, 20, 20, 20 };
    m_common.ApplyRoundCorners(m_window);
    struct Case {
        const char* name;
        int x;
        int y;
        bool inside;
    };
    const Case cases[] = {
        { "top-left corner pixel", 0, 0, false },
        { "top-right corner pixel", 299, 0, false },
        { "bottom-left corner pixel", 0, 199, false },
        { "bottom-right corner pixel", 299, 199, false },
        { "inside the top-left ellipse", 6, 6, true },
        { "top edge beside the corner", 20, 0, true },
        { "left edge beside the corner", 0, 20, true },
        { "right edge beside the corner", 299, 20, true },
        { "middle", 150, 100, true },
        { "outside the window", 300, 100, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegionHas(m_window, c.x, c.y), c.inside);
    }

    // After shrinking to 120 x 80, the region is rebuilt from the new size: (119, 79) is now a cut
    // corner and (150, 40) is outside it.
    SetWindowPos(m_window, nullptr, 0, 0, 120, 80, SWP_NOMOVE | SWP_NOZORDER);
    m_common.ApplyRoundCorners(m_window);
    EXPECT_FALSE(RegionHas(m_window, 119, 79));
    EXPECT_TRUE(RegionHas(m_window, 119, 40));
    EXPECT_FALSE(RegionHas(m_window, 150, 40));
}

TEST_F(DialogCommon, OnlyTheCornersWithADiameterAreCut)
{
    // Only the fourth diameter is non-zero, and only the bottom-right corner is cut, which ties
    // that position to the bottom-right.
    m_common.m_corners = { 0, 0, 0, 16 };
    m_common.ApplyRoundCorners(m_window);
    EXPECT_TRUE(RegionHas(m_window, 0, 0));
    EXPECT_TRUE(RegionHas(m_window, 299, 0));
    EXPECT_TRUE(RegionHas(m_window, 0, 199));
    EXPECT_FALSE(RegionHas(m_window, 299, 199));
}

TEST(RoundCornerRegion, DiametersLargerThanTheWindowStillGiveARegion)
{
    // Diameters of 40 on a 10 x 10 region still give a region containing the centre (5, 5).
    HRGN region = CreateRoundCornerRegion(10, 10, { 40, 40, 40, 40 });
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(PtInRegion(region, 5, 5));
    DeleteObject(region);
    // A size of zero also gives a non-null handle, which the caller still deletes.
    HRGN empty = CreateRoundCornerRegion(0, 0, { 8, 8, 8, 8 });
    EXPECT_NE(empty, nullptr);
    DeleteObject(empty);
}
