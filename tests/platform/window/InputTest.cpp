/*
 * Drives the window layer's mouse, keyboard, focus and capture handling with injected input and
 * checks which window hears what, and in which order. The fixture installs a virtual clock so that
 * double-click timing depends only on AdvanceMillis. It then builds a 200-by-200 popup holding an
 * elliptical child and a static label side by side across its top half. Each test injects input
 * through the automation helpers, pumps until idle, and reads the recorded messages with SeenBy.
 * ClearSeen is called beforehand so that only the messages of the step under test are counted.
 */
#include "platform/window/input/Input.h"

#include "platform/base/Clock.h"
#include "platform/gfx/Gdi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/WindowPlacement.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetClockForTesting(&m_clock);
        // The popup covers screen (100,100) to (300,300). The round child takes its top-left
        // 100-by-100 square and the label the square to its right, so no child covers the popup's
        // lower half.
        m_top = MakeWindow(WS_POPUP | WS_VISIBLE, { 100, 100, 300, 300 });
        m_round = MakeWindow(WS_CHILD | WS_VISIBLE, { 0, 0, 100, 100 }, m_top, 1);
        // Only the ellipse inside the child's square takes hits; points in its corners fall
        // through to the popup.
        SetWindowRgn(m_round, CreateEllipticRgn(0, 0, 100, 100), FALSE);
        m_label = CreateWindowEx(0, "Static", "label", WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, m_top,
            reinterpret_cast<HMENU>(2), nullptr, nullptr);
        // Pumping and clearing here keeps creation and show messages out of every test's counts.
        automation::PumpUntilIdle();
        ClearSeen();
    }
    void TearDown() override
    {
        ReleaseCapture();
        DestroyWindow(m_top);
        automation::PumpUntilIdle();
        // The real clock is restored only after the windows are destroyed and their messages
        // pumped.
        platform::SetClockForTesting(nullptr);
    }

    // Clicks at a screen point and returns the first window that received WM_LBUTTONDOWN, or null
    // if none did; a null window in SeenBy matches any window.
    HWND Receiver(POINT screen)
    {
        ClearSeen();
        automation::Click(screen);
        automation::PumpUntilIdle();
        std::vector<Seen> downs = SeenBy(nullptr, WM_LBUTTONDOWN);
        return downs.empty() ? nullptr : downs.front().window;
    }

    platform::VirtualClock m_clock;
    HWND m_top = nullptr;
    HWND m_round = nullptr;
    HWND m_label = nullptr;
};

} // namespace

TEST_F(Input, MouseGoesToTheTopmostWindowHonouringRegionsAndTransparency)
{
    struct Case {
        const char* name;
        POINT screen;
        HWND expected;
    };
    const Case cases[] = {
        { "inside the ellipse", { 150, 150 }, m_round },
        { "corner outside the ellipse", { 101, 101 }, m_top },
        { "static without SS_NOTIFY", { 250, 150 }, m_top },
        { "below the children", { 150, 250 }, m_top },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spacing the clicks a second apart stops a click from pairing with the previous one into
        // a double click, which would leave no WM_LBUTTONDOWN for Receiver to find.
        m_clock.AdvanceMillis(1000);
        EXPECT_EQ(Receiver(c.screen), c.expected);
        EXPECT_EQ(WindowFromPoint(c.screen), c.expected);
    }
}

TEST_F(Input, CaptureTakesEveryMouseMessage)
{
    SetCapture(m_round);
    EXPECT_EQ(GetCapture(), m_round);
    // (150,250) lies under the popup, not the child, yet the captured child gets the press.
    EXPECT_EQ(Receiver({ 150, 250 }), m_round);
    std::vector<Seen> downs = SeenBy(m_round, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    // The coordinates are in the capture window's client space: screen y 250 minus the child's top
    // of 100 gives 150.
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 150);
    ReleaseCapture();
    // With the capture released, the same point goes back to the window under it.
    EXPECT_EQ(Receiver({ 150, 250 }), m_top);
}

TEST_F(Input, SecondQuickPressIsADoubleClickOnlyForDoubleClickClasses)
{
    // Two presses 100 ms apart and only a pixel or two from each other make the second one a
    // double click.
    automation::Click({ 150, 250 });
    m_clock.AdvanceMillis(100);
    automation::Click({ 152, 251 });
    automation::PumpUntilIdle();
    EXPECT_EQ(SeenBy(m_top, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(SeenBy(m_top, WM_LBUTTONDBLCLK).size(), 1u);
    ClearSeen();
    // The 1000 ms gap keeps the next press from pairing with the earlier ones, and the 600 ms
    // between the next two is too long for a double click, so both arrive as plain presses.
    m_clock.AdvanceMillis(1000);
    automation::Click({ 150, 250 });
    m_clock.AdvanceMillis(600);
    automation::Click({ 150, 250 });
    automation::PumpUntilIdle();
    EXPECT_EQ(SeenBy(m_top, WM_LBUTTONDOWN).size(), 2u);
    EXPECT_TRUE(SeenBy(m_top, WM_LBUTTONDBLCLK).empty());
}

TEST_F(Input, SetCursorComesBeforeEachMouseMove)
{
    automation::MoveMouse({ 150, 250 });
    automation::PumpUntilIdle();
    std::vector<Seen> seen = SeenBy(m_top);
    std::vector<UINT> order;
    for (const Seen& s : seen) {
        // The move produces other messages too; only the relative order of these three is checked.
        if (s.message == WM_NCHITTEST || s.message == WM_SETCURSOR || s.message == WM_MOUSEMOVE)
            order.push_back(s.message);
    }
    EXPECT_EQ(order, (std::vector<UINT> { WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE }));
}

TEST_F(Input, LeaveTrackingPostsExactlyOneLeave)
{
    automation::MoveMouse({ 150, 150 });
    automation::PumpUntilIdle();
    // TME_LEAVE is one-shot: nothing re-arms it after the first leave, so the later re-entry and
    // exit post no second WM_MOUSELEAVE.
    TRACKMOUSEEVENT track { sizeof(track), TME_LEAVE, m_round, HOVER_DEFAULT };
    EXPECT_TRUE(TrackMouseEvent(&track));
    automation::MoveMouse({ 150, 160 });
    automation::MoveMouse({ 150, 250 });
    automation::MoveMouse({ 150, 150 });
    automation::MoveMouse({ 150, 250 });
    automation::PumpUntilIdle();
    EXPECT_EQ(SeenBy(m_round, WM_MOUSELEAVE).size(), 1u);
}

TEST_F(Input, FocusChangesAreSynchronousPairs)
{
    SetFocus(m_round);
    ClearSeen();
    EXPECT_EQ(SetFocus(m_top), m_round);
    std::vector<Seen> kills = SeenBy(m_round, WM_KILLFOCUS);
    std::vector<Seen> sets = SeenBy(m_top, WM_SETFOCUS);
    ASSERT_EQ(kills.size(), 1u);
    ASSERT_EQ(sets.size(), 1u);
    // WM_KILLFOCUS carries the window gaining the focus, and WM_SETFOCUS carries the window losing
    // it.
    EXPECT_EQ(reinterpret_cast<HWND>(kills[0].wParam), m_top);
    EXPECT_EQ(reinterpret_cast<HWND>(sets[0].wParam), m_round);
    // Hiding the focus window moves the focus to its parent.
    SetFocus(m_round);
    ShowWindow(m_round, SW_HIDE);
    EXPECT_EQ(GetFocus(), m_top);
}

TEST_F(Input, TypedTextSendsOneKeyPerGbkCharacter)
{
    // A GBK lead byte followed by a trail byte travels as one 16-bit code with the lead byte high,
    // so C4 E3 gives 0xC4E3. A lead byte with nothing after it goes alone, and so does 0xFF, which
    // is not a lead byte, leaving the following 'A' as its own key.
    struct Case {
        const char* name;
        const char* text;
        std::vector<WORD> codes;
    } const cases[] = {
        { "single bytes", "ab", { 'a', 'b' } },
        { "a double-byte character", "a\xC4\xE3", { 'a', 0xC4E3 } },
        { "a lead byte at the end", "a\xC4", { 'a', 0xC4 } },
        { "0xFF is no lead byte", "\xFF" "A", { 0xFF, 'A' } },
    };
    SetFocus(m_top);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSeen();
        ASSERT_TRUE(automation::TypeText(c.text));
        automation::PumpUntilIdle();
        std::vector<WORD> codes;
        for (const Seen& seen : SeenBy(m_top, WM_KEYDOWN)) {
            EXPECT_EQ(seen.wParam, static_cast<WPARAM>(VK_PACKET));
            // Each character arrives as VK_PACKET, with its code in the high word of lParam.
            codes.push_back(HIWORD(static_cast<DWORD>(seen.lParam)));
        }
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_F(Input, WheelGoesToTheFocusAndOnToItsParent)
{
    SetFocus(m_round);
    // The pointer at (250,250) is over the popup alone, but the wheel goes to the focused child
    // first and is then passed on to the popup, so each hears it once. One notch down gives
    // -WHEEL_DELTA.
    automation::TurnWheel({ 250, 250 }, -1);
    automation::PumpUntilIdle();
    std::vector<Seen> atTop = SeenBy(m_top, WM_MOUSEWHEEL);
    ASSERT_EQ(atTop.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(atTop[0].wParam), -WHEEL_DELTA);
    EXPECT_EQ(SeenBy(m_round, WM_MOUSEWHEEL).size(), 1u);
}

TEST_F(Input, MoveAndSizeLoopsFollowThePointerAndHonourTheMinimumTrackSize)
{
    // The handler turns a press into a non-client press: a client x above 150 starts a size from
    // the bottom right, and anything else starts a move by the caption. It also reports a minimum
    // track size of 150 by 120.
    SetHandler(m_top, [](HWND self, UINT message, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (message == WM_LBUTTONDOWN) {
            int x = GET_X_LPARAM(lParam);
            SendMessage(self, WM_NCLBUTTONDOWN, x > 150 ? HTBOTTOMRIGHT : HTCAPTION, lParam);
            return 0;
        }
        if (message == WM_GETMINMAXINFO) {
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = { 150, 120 };
            return 0;
        }
        handled = false;
        return 0;
    });
    // Move: press in the left half, drag by (30, 20).
    automation::PressMouse({ 120, 250 });
    automation::MoveMouse({ 140, 260 });
    automation::MoveMouse({ 150, 270 });
    automation::ReleaseMouse({ 150, 270 });
    automation::PumpUntilIdle();
    RECT rect {};
    GetWindowRect(m_top, &rect);
    EXPECT_EQ(rect.left, 130);
    EXPECT_EQ(rect.top, 120);
    EXPECT_EQ(rect.right - rect.left, 200);
    // Size: press near the bottom right, shrink far below the minimum.
    ClearSeen();
    // The popup now spans (130,120) to (330,320), so (320,310) is client x 190 and starts a size.
    // A drag of (-120,-110) would leave 80 by 90, which the minimum raises to 150 by 120.
    automation::PressMouse({ 320, 310 });
    automation::MoveMouse({ 200, 200 });
    automation::ReleaseMouse({ 200, 200 });
    automation::PumpUntilIdle();
    GetWindowRect(m_top, &rect);
    EXPECT_EQ(rect.right - rect.left, 150);
    EXPECT_EQ(rect.bottom - rect.top, 120);
    EXPECT_FALSE(SeenBy(m_top, WM_SIZE).empty());
    // A loop started with the button up ends at once without moving.
    SendMessage(m_top, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    RECT after {};
    GetWindowRect(m_top, &after);
    EXPECT_EQ(after.left, rect.left);
}

TEST_F(Input, CursorsAreReadable)
{
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    // 32649 is the numeric id that Win32 gives IDC_HAND.
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32649);
    // Loading the same system cursor twice returns the same handle, so cursors can be compared by
    // handle.
    EXPECT_EQ(LoadCursor(nullptr, IDC_SIZENS), LoadCursor(nullptr, IDC_SIZENS));
}

TEST_F(Input, TheWindowLosingTheCaptureHearsOfIt)
{
    // A third child overlapping the round one, so that the capture can pass from one window to
    // another.
    HWND other = MakeWindow(WS_CHILD | WS_VISIBLE, { 100, 100, 150, 150 }, m_top, 3);
    ClearSeen();
    struct Step {
        const char* name;
        HWND capture;
        HWND told;
        LPARAM newCapture;
    };
    // WM_CAPTURECHANGED goes only to the window losing the capture, with the new holder in lParam.
    // Taking the capture again, or releasing when nothing holds it, tells nobody.
    const Step steps[] = {
        { "first capture", m_round, nullptr, 0 },
        { "the same window again", m_round, nullptr, 0 },
        { "another window takes it", other, m_round, reinterpret_cast<LPARAM>(other) },
        { "released", nullptr, other, 0 },
        { "released again", nullptr, nullptr, 0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ClearSeen();
        if (step.capture)
            SetCapture(step.capture);
        else
            ReleaseCapture();
        std::vector<Seen> told = SeenBy(nullptr, WM_CAPTURECHANGED);
        ASSERT_EQ(told.size(), step.told ? 1u : 0u);
        if (step.told) {
            EXPECT_EQ(told[0].window, step.told);
            EXPECT_EQ(told[0].lParam, step.newCapture);
        }
    }
    // A window that goes while it holds the capture hears of it first.
    SetCapture(other);
    ClearSeen();
    DestroyWindow(other);
    std::vector<Seen> seen = SeenBy(other);
    ASSERT_GE(seen.size(), 2u);
    auto changed = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.message == WM_CAPTURECHANGED; });
    auto destroyed = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.message == WM_DESTROY; });
    EXPECT_LT(changed, destroyed);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, CancelModeAndDisablingEndTheCapture)
{
    SetCapture(m_round);
    SendMessage(m_top, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(GetCapture(), m_round) << "only the capture window's own cancel releases it";
    SendMessage(m_round, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);

    // Disabling a window (as a modal dialog does to its owner) cancels its
    // modes and takes the mouse from its children.
    SetCapture(m_round);
    ClearSeen();
    // Disabling the popup sends it WM_CANCELMODE before WM_ENABLE and takes the capture from its
    // child, which hears WM_CAPTURECHANGED.
    EnableWindow(m_top, FALSE);
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(SeenBy(m_round, WM_CAPTURECHANGED).size(), 1u);
    std::vector<Seen> top = SeenBy(m_top);
    auto cancel = std::find_if(top.begin(), top.end(), [](const Seen& s) { return s.message == WM_CANCELMODE; });
    auto enable = std::find_if(top.begin(), top.end(), [](const Seen& s) { return s.message == WM_ENABLE; });
    ASSERT_NE(cancel, top.end());
    EXPECT_LT(cancel, enable);
    ClearSeen();
    EnableWindow(m_top, FALSE);
    EXPECT_TRUE(SeenBy(m_top, WM_CANCELMODE).empty()) << "an already disabled window";
    EnableWindow(m_top, TRUE);
    // Enabling the window again sends no cancel either.
    EXPECT_TRUE(SeenBy(m_top, WM_CANCELMODE).empty());
}
