/*
 * Drives window timers from a VirtualClock that the fixture installs as the platform clock around
 * each test. Fired reads the WM_TIMER messages that are due and never waits. The tests cover
 * firing time, coalescing, restarting, destruction with the window, and waking a blocked
 * GetMessage from another thread.
 */
#include "platform/window/core/Timers.h"

#include "platform/base/Clock.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

#include <thread>

using namespace testsupport;

namespace {

class Timers : public ::testing::Test {
protected:
    void SetUp() override { platform::SetClockForTesting(&m_clock); }
    void TearDown() override { platform::SetClockForTesting(nullptr); }

    // Timer ids that arrive for `window` now, without waiting.
    std::vector<UINT_PTR> Fired(HWND window)
    {
        std::vector<UINT_PTR> ids;
        MSG msg {};
        // Filtered to this window and to WM_TIMER only, so other queued messages stay where they
        // are.
        while (PeekMessage(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE))
            ids.push_back(msg.wParam);
        return ids;
    }

    platform::VirtualClock m_clock;
};

} // namespace

TEST_F(Timers, IdZeroFiresOnTheVirtualClockAndCoalesces)
{
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 });
    EXPECT_NE(SetTimer(window, 0, 800, nullptr), 0u);
    m_clock.AdvanceMillis(799);
    EXPECT_TRUE(Fired(window).empty());
    m_clock.AdvanceMillis(1);
    EXPECT_EQ(Fired(window), (std::vector<UINT_PTR> { 0 }));
    // Five whole periods pass, yet only one WM_TIMER arrives for the timer that fell behind.
    m_clock.AdvanceMillis(800 * 5);
    EXPECT_EQ(Fired(window), (std::vector<UINT_PTR> { 0 }));
    EXPECT_TRUE(KillTimer(window, 0));
    m_clock.AdvanceMillis(2000);
    EXPECT_TRUE(Fired(window).empty());
    // The timer is already gone, so a second kill fails.
    EXPECT_FALSE(KillTimer(window, 0));
    DestroyWindow(window);
}

TEST_F(Timers, SettingAnIdInUseRestartsIt)
{
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 });
    SetTimer(window, 1, 1000, nullptr);
    m_clock.AdvanceMillis(900);
    // This restarts the period, so the timer is now due at 900 + 1000 = 1900: nothing fires at
    // 1800, and it fires at 1900 rather than at the first setting's 1000.
    SetTimer(window, 1, 1000, nullptr);
    m_clock.AdvanceMillis(900);
    EXPECT_TRUE(Fired(window).empty());
    m_clock.AdvanceMillis(100);
    EXPECT_EQ(Fired(window), (std::vector<UINT_PTR> { 1 }));
    DestroyWindow(window);
}

TEST_F(Timers, TimersDieWithTheirWindow)
{
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 });
    SetTimer(window, 100, 10, nullptr);
    SetTimer(window, 200, 10, nullptr);
    DestroyWindow(window);
    m_clock.AdvanceMillis(50);
    MSG msg {};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    // The destroyed handle no longer takes timers.
    EXPECT_EQ(SetTimer(window, 1, 10, nullptr), 0u);
}

TEST_F(Timers, AdvancingFromAnotherThreadWakesAWaitingLoop)
{
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 });
    SetTimer(window, 1025, 500, nullptr);
    std::thread advancer([this] { m_clock.AdvanceMillis(500); });
    MSG msg {};
    // GetMessage blocks with no clock advance of its own, so only the other thread's advance can
    // wake it.
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    advancer.join();
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 1025u);
    DestroyWindow(window);
}
