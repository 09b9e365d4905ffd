/*
 * Drives a skinned scroll bar and the list tip as real windows, through platform automation on a
 * virtual clock. ScrollBarTest hosts the bar in a popup. The popup's WM_VSCROLL handler records
 * each code and position, then moves the bar's position the way the grid would. Assertions can
 * then check both the messages sent and where the bar ended up, and colours are read back from the
 * painted bar. TipTest creates the tip for a child window and checks its placement, look and
 * lifetime against its owner.
 */
#include "toolpanel/grid/ListTipWnd.h"
#include "toolpanel/grid/SkinScrollBar.h"

#include "tests/platform/window/TestWindows.h"

#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace automation = platform::window::automation;
using namespace toolpanel::grid;

// The strip's colours (PNG 12043): arrow cells in three shades with a
// dark glyph, the track, the thumb's shades inside its outline.
constexpr std::uint32_t kTrack = 0xFFECF2F8;
constexpr std::uint32_t kGlyph = 0xFF3C5A82;
constexpr std::uint32_t kShades[3] = { 0xFFC8D7E8, 0xFFAAC3E1, 0xFF78A0D2 };

// A top-level window with a bar of 15 x 250 at its left edge; the window
// scrolls as the grid does, within the range, and records every scroll
// message.
class ScrollBarTest : public ::testing::Test {
protected:
    // The virtual clock is installed before any window exists, so the bar's repeat timers run on
    // it; the handler claims only WM_VSCROLL and leaves every other message unhandled.
    void SetUp() override
    {
        platform::SetClockForTesting(&m_clock);
        m_top = testsupport::MakeWindow(WS_POPUP | WS_VISIBLE, { 100, 100, 300, 400 }, nullptr, 0,
            [this](HWND, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
                handled = message == WM_VSCROLL;
                if (handled)
                    Scroll(LOWORD(wParam), HIWORD(wParam));
                return 0;
            });
        m_bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_LEFTALIGN, CRect(0, 0, 15, 250), CWnd::FromHandle(m_top), 100);
        m_bar.SetImage(12043, CString("PNG"), 3, 8);
        SetInfo(0, 276, 250, 0);
        Pump();
    }
    void TearDown() override
    {
        // A test may end with a part still pressed, so capture is dropped first. The bar is
        // destroyed before its parent, and the queue is drained while the virtual clock is still
        // installed.
        ReleaseCapture();
        m_bar.DestroyWindow();
        DestroyWindow(m_top);
        Pump();
        platform::SetClockForTesting(nullptr);
    }

    void SetInfo(int min, int max, UINT page, int pos)
    {
        SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, min, max, page, pos, 0 };
        m_bar.SetScrollInfo(&info, TRUE);
    }
    SCROLLINFO Info()
    {
        SCROLLINFO info {};
        m_bar.GetScrollInfo(&info, SIF_ALL);
        return info;
    }
    void Scroll(WORD code, WORD position)
    {
        m_codes.push_back(code);
        m_positions.push_back(position);
        SCROLLINFO info = Info();
        // The highest position that keeps a full page in view: for 0..276 with a page of 250 it is
        // 276 - 250 + 1 = 27; for 0..1000 with 100 it is 901.
        int limit = info.nMax - static_cast<int>(info.nPage) - info.nMin + 1;
        switch (code) {
        case SB_LINEDOWN:
            info.nPos += 1;
            break;
        case SB_LINEUP:
            info.nPos -= 1;
            break;
        case SB_PAGEDOWN:
            info.nPos += static_cast<int>(info.nPage);
            break;
        case SB_PAGEUP:
            info.nPos -= static_cast<int>(info.nPage);
            break;
        // Only a thumb track takes the position carried in the high word; other codes are recorded
        // but leave the position as it is.
        case SB_THUMBTRACK:
            info.nPos = position;
            break;
        default:
            break;
        }
        info.nPos = std::clamp(info.nPos, info.nMin, limit);
        // Only the position is written back, so range and page keep their values.
        info.fMask = SIF_POS;
        m_bar.SetScrollInfo(&info, TRUE);
    }
    int Count(WORD code) const { return static_cast<int>(std::count(m_codes.begin(), m_codes.end(), code)); }
    void Pump() { automation::PumpUntilIdle(); }
    void Advance(int milliseconds)
    {
        m_clock.AdvanceMillis(static_cast<std::uint64_t>(milliseconds));
        Pump();
    }
    POINT Screen(POINT client) const
    {
        ClientToScreen(m_bar.GetSafeHwnd(), &client);
        return client;
    }
    // The pointer is moved first so the bar sees the hover before the press, as with a real click.
    void Press(POINT client)
    {
        automation::MoveMouse(Screen(client));
        automation::PressMouse(Screen(client));
        Pump();
    }
    void Release(POINT client)
    {
        automation::ReleaseMouse(Screen(client));
        Pump();
    }
    std::uint32_t Pixel(POINT client) { return automation::PixelAt(m_bar, client); }

    platform::VirtualClock m_clock;
    HWND m_top = nullptr;
    CSkinScrollBar m_bar;
    std::vector<WORD> m_codes;
    std::vector<WORD> m_positions;
};

TEST_F(ScrollBarTest, PartsArePaintedFromTheStrip)
{
    // At position 0 the thumb spans 9..218, so y 100 is inside it and y 230 lies on the track
    // after it.
    EXPECT_EQ(Pixel({ 1, 4 }), kShades[0]) << "the up arrow's cell";
    EXPECT_EQ(Pixel({ 4, 5 }), kGlyph);
    EXPECT_EQ(Pixel({ 7, 245 }), kShades[0]) << "the down arrow, turned";
    EXPECT_EQ(Pixel({ 4, 244 }), kGlyph);
    EXPECT_EQ(Pixel({ 4, 100 }), kShades[0]) << "inside the thumb (9 to 218)";
    EXPECT_EQ(Pixel({ 4, 230 }), kTrack) << "the track after the thumb";
    SetInfo(0, 276, 250, 27);
    Pump();
    EXPECT_EQ(Pixel({ 4, 20 }), kTrack) << "the thumb moved to 32";
    EXPECT_EQ(Pixel({ 4, 40 }), kShades[0]);
}

TEST_F(ScrollBarTest, HoverAndPressShowTheirRowsOfTheStrip)
{
    automation::MoveMouse(Screen({ 4, 245 }));
    Pump();
    // Hover shows the second shade and a press the third; releasing while still over the arrow
    // returns to the hover shade, not the normal one.
    EXPECT_EQ(Pixel({ 7, 245 }), kShades[1]);
    EXPECT_EQ(Pixel({ 4, 100 }), kShades[0]) << "only the part under the pointer";
    Press({ 4, 245 });
    EXPECT_EQ(Pixel({ 7, 245 }), kShades[2]);
    Release({ 4, 245 });
    EXPECT_EQ(Pixel({ 7, 245 }), kShades[1]);
    automation::MoveMouse({ 250, 300 });
    Pump();
    EXPECT_EQ(Pixel({ 7, 245 }), kShades[0]) << "the pointer left the bar";
}

TEST_F(ScrollBarTest, HoldingAnArrowRepeatsAfterHalfASecondEveryTenth)
{
    // The press scrolls once at once. The 500 ms delay only arms the repetition, so the second
    // line comes at 600 ms and one more every 100 ms, giving 4 by 800 ms; four line-downs leave
    // the position at 4.
    Press({ 4, 245 });
    EXPECT_EQ(Count(SB_LINEDOWN), 1) << "one at once";
    Advance(499);
    EXPECT_EQ(Count(SB_LINEDOWN), 1);
    Advance(1);
    EXPECT_EQ(Count(SB_LINEDOWN), 1) << "the delay only starts the repetition";
    Advance(100);
    EXPECT_EQ(Count(SB_LINEDOWN), 2);
    Advance(100);
    Advance(100);
    EXPECT_EQ(Count(SB_LINEDOWN), 4);
    Release({ 4, 245 });
    Advance(1000);
    EXPECT_EQ(Count(SB_LINEDOWN), 4);
    EXPECT_EQ(Info().nPos, 4);
}

TEST_F(ScrollBarTest, LosingTheCaptureEndsAHold)
{
    // Both ways of losing the capture must stop the timer and clear the pressed shade. m_codes is
    // cleared on each pass, but the bar's position carries over; no assertion reads it.
    for (bool cancel : { false, true }) {
        SCOPED_TRACE(cancel ? "its modes cancelled" : "another window takes the mouse");
        m_codes.clear();
        Press({ 4, 245 });
        Advance(500);
        Advance(100);
        ASSERT_EQ(Count(SB_LINEDOWN), 2);
        if (cancel)
            m_bar.SendMessage(WM_CANCELMODE);
        else
            SetCapture(m_top);
        Advance(1000);
        EXPECT_EQ(Count(SB_LINEDOWN), 2) << "the repetition stopped";
        EXPECT_EQ(Pixel({ 7, 245 }), kShades[0]) << "no part stays pressed";
        // Releasing the capture and then the button afterwards must not start anything again.
        ReleaseCapture();
        Release({ 4, 245 });
        Advance(1000);
        EXPECT_EQ(Count(SB_LINEDOWN), 2);
    }
}

TEST_F(ScrollBarTest, HoldingTheTrackStopsOnceTheThumbIsUnderThePointer)
{
    // A thumb of 23 pixels over a range of 901.
    SetInfo(0, 1000, 100, 0);
    Pump();
    // y 200 lies on the track after the thumb, so each step pages down by 100 until the thumb
    // reaches the pointer. With a range of 901 and a page of 100 the thumb is 232*100/1001 = 23
    // pixels, leaving 209 free. At 800 it starts at 9 + 209*800/901 = 194 and covers 200. That
    // gives the press plus seven repeats: 8 pages.
    Press({ 4, 200 });
    EXPECT_EQ(Count(SB_PAGEDOWN), 1);
    Advance(500);
    for (int tick = 0; tick < 20; ++tick)
        Advance(100);
    EXPECT_EQ(Info().nPos, 800) << "the thumb now spans 194 to 217";
    EXPECT_EQ(Count(SB_PAGEDOWN), 8);
    Release({ 4, 200 });
}

TEST_F(ScrollBarTest, DraggingTheThumbSendsItsPositionOnlyWhenItChanges)
{
    // With 23 free pixels for a range of 27, moves of 1, 12 and 60 pixels give 1, 14 and 27
    // (clamped). The sideways move keeps position 1 and so sends nothing. Scroll applies each
    // tracked position, which is why nPos ends at 27.
    Press({ 4, 100 });
    EXPECT_TRUE(m_codes.empty()) << "a press on the thumb sends nothing";
    automation::MoveMouse(Screen({ 4, 101 }));
    Pump();
    automation::MoveMouse(Screen({ 5, 101 }));
    Pump();
    automation::MoveMouse(Screen({ 4, 112 }));
    Pump();
    automation::MoveMouse(Screen({ 4, 160 }));
    Pump();
    EXPECT_EQ(m_codes, (std::vector<WORD> { SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBTRACK }));
    EXPECT_EQ(m_positions, (std::vector<WORD> { 1, 14, 27 }));
    EXPECT_EQ(Info().nTrackPos, 27);
    Release({ 4, 160 });
    EXPECT_EQ(m_codes.size(), 3u) << "nothing more at the release";
    EXPECT_EQ(Info().nTrackPos, -1);
    EXPECT_EQ(Info().nPos, 27);
}

TEST_F(ScrollBarTest, ADoubleClickOnAnArrowScrollsOnce)
{
    automation::MoveMouse(Screen({ 4, 245 }));
    automation::DoubleClick(Screen({ 4, 245 }));
    Pump();
    Advance(2000);
    EXPECT_EQ(Count(SB_LINEDOWN), 1);
}

// Without parts there is nothing to press, but the bar keeps the scroll
// information its parent scrolls with.
TEST_F(ScrollBarTest, WithoutAStripTheBarPaintsNothingButKeepsItsScrollInformation)
{
    CSkinScrollBar bare;
    bare.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(50, 0, 65, 250), CWnd::FromHandle(m_top), 101);
    bare.SetImage(9999, CString("PNG"), 3, 8);
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 276, 250, 0, 0 };
    bare.SetScrollInfo(&info, TRUE);
    Pump();
    // None of the sampled points may carry the strip's track or thumb colour.
    for (POINT point : { POINT { 1, 4 }, POINT { 4, 100 }, POINT { 4, 230 } }) {
        std::uint32_t pixel = automation::PixelAt(bare, point);
        EXPECT_NE(pixel, kTrack);
        EXPECT_NE(pixel, kShades[0]);
    }
    POINT arrow { 4, 245 };
    ClientToScreen(bare, &arrow);
    automation::MoveMouse(arrow);
    automation::Click(arrow);
    Pump();
    // The click reaches no part, so the popup records nothing, yet the range and page set above
    // are still returned.
    EXPECT_TRUE(m_codes.empty());
    SCROLLINFO got {};
    bare.GetScrollInfo(&got, SIF_ALL);
    EXPECT_EQ(got.nMax, 276);
    EXPECT_EQ(got.nPage, 250u);
    bare.DestroyWindow();
}

TEST_F(ScrollBarTest, ScrollInformationKeepsWhatItsMaskNames)
{
    // The range 500..600 and page 40 here are ignored because their mask bits are absent; FALSE
    // skips the redraw.
    SCROLLINFO set { sizeof(SCROLLINFO), SIF_POS | SIF_TRACKPOS, 500, 600, 40, 12, 99 };
    m_bar.SetScrollInfo(&set, FALSE);
    SCROLLINFO got = Info();
    EXPECT_EQ(got.nMin, 0);
    EXPECT_EQ(got.nMax, 276);
    EXPECT_EQ(got.nPage, 250u);
    EXPECT_EQ(got.nPos, 12);
    EXPECT_EQ(got.nTrackPos, -1) << "the track position is the bar's own";
}

class TipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tip is made for the child window; the tests below expect its owner to be the
        // top-level window above that child.
        m_top = testsupport::MakeWindow(WS_POPUP | WS_VISIBLE, { 100, 100, 400, 300 });
        m_child = testsupport::MakeWindow(WS_CHILD | WS_VISIBLE, { 0, 0, 300, 200 }, m_top, 10000);
        ASSERT_TRUE(m_tip.CreateTip(CWnd::FromHandle(m_child)));
        automation::PumpUntilIdle();
    }
    void TearDown() override
    {
        DestroyWindow(m_top);
        automation::PumpUntilIdle();
    }

    HWND m_top = nullptr;
    HWND m_child = nullptr;
    CListTipWnd m_tip;
};

TEST_F(TipTest, TipSizesItselfToTheTextBelowTheCursorWithoutActivating)
{
    EXPECT_FALSE(m_tip.IsWindowVisible()) << "made hidden";
    EXPECT_EQ(GetWindow(m_tip, GW_OWNER), m_top) << "owned by the top-level window";
    // The tip sits at the cursor's x and 20 pixels below it, so the cursor at (500, 400) puts its
    // frame at (500, 420). Both texts are expected to give the same 73 x 18 frame.
    SetCursorPos(500, 400);
    for (const char* text : { "0123456789", GBK("五个汉字啊") }) {
        SCOPED_TRACE(text);
        m_tip.ShowTip(CString(text));
        automation::PumpUntilIdle();
        RECT frame {};
        m_tip.GetWindowRect(&frame);
        EXPECT_EQ(frame.left, 500);
        EXPECT_EQ(frame.top, 420);
        EXPECT_EQ(frame.right - frame.left, 73);
        EXPECT_EQ(frame.bottom - frame.top, 18);
        EXPECT_TRUE(m_tip.IsWindowVisible());
        // Showing the tip must not take activation away from the popup.
        EXPECT_EQ(GetActiveWindow(), m_top);
    }
    m_tip.HideTip();
    EXPECT_FALSE(m_tip.IsWindowVisible());
}

TEST_F(TipTest, TipIsAPaleFieldInABlackFrameWithTheText)
{
    SetCursorPos(300, 300);
    m_tip.ShowTip(CString("Tool name"));
    automation::PumpUntilIdle();
    // For this text the frame is 66 x 18: a one-pixel black edge, seen at (0, 0) and (65, 17),
    // around the pale field that reaches from (1, 1) to (64, 16).
    EXPECT_EQ(automation::PixelAt(m_tip, { 0, 0 }), 0xFF000000u);
    EXPECT_EQ(automation::PixelAt(m_tip, { 65, 17 }), 0xFF000000u);
    EXPECT_EQ(automation::PixelAt(m_tip, { 1, 1 }), 0xFFFFFFE1u);
    EXPECT_EQ(automation::PixelAt(m_tip, { 64, 16 }), 0xFFFFFFE1u);
    // More than 30 pixels that differ from the field inside the text area show that the text was
    // drawn.
    int ink = 0;
    for (int y = 3; y < 16; ++y) {
        for (int x = 3; x < 60; ++x)
            ink += automation::PixelAt(m_tip, { x, y }) != 0xFFFFFFE1u ? 1 : 0;
    }
    EXPECT_GT(ink, 30);
}

TEST_F(TipTest, TheTopLevelWindowTakesTheTipWindowButNotTheObject)
{
    HWND tip = m_tip.GetSafeHwnd();
    // Destroying the owner destroys the tip window and detaches the object, which lives on with a
    // null handle; m_top is cleared so TearDown doesn't destroy it again.
    DestroyWindow(m_top);
    automation::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(tip));
    EXPECT_EQ(m_tip.GetSafeHwnd(), nullptr);
    m_top = nullptr;
}

} // namespace
