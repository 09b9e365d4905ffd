/*
 * Tests for SkinFlashThread, which runs a worker thread that alternates a button between
 * SkinButtonNormal and SkinButtonFlash. For each frame it draws through the given callback and
 * notifies the parent with SkinFlashToParentMessage, with the button handle as wParam and the
 * state as lParam. After a limited number of frames the flash pauses but keeps its thread. Start
 * resumes a paused flash with its count reset, while Stop and destruction end the thread, after
 * which no more draws happen.
 */
#include "skin/controls/SkinFlashThread.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/automation/Automation.h"
#include "skin/controls/SkinMessages.h"
#include "tests/platform/window/TestWindows.h"
#include "tests/skin/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace testsupport;
using testsupport::PumpUntil;
namespace automation = platform::window::automation;

namespace {

class FlashThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 200, 100 });
        m_button = MakeWindow(WS_CHILD | WS_VISIBLE, { 10, 10, 60, 40 }, m_parent, 7);
        automation::PumpUntilIdle();
        ClearSeen();
        // The callback runs on the flash thread, which is why m_draws is atomic.
        m_flash = std::make_unique<SkinFlashThread>(m_button, [this](HDC dc, int state) {
            // Drawing from the flash thread while the UI thread paints.
            HBRUSH brush = CreateSolidBrush(state == SkinButtonFlash ? RGB(255, 0, 0) : RGB(0, 0, 255));
            RECT face { 0, 0, 50, 30 };
            FillRect(dc, &face, brush);
            DeleteObject(brush);
            ++m_draws;
        });
    }
    void TearDown() override
    {
        // The flash is destroyed before the windows, so its thread is finished before the button
        // it draws on goes away.
        m_flash.reset();
        DestroyWindow(m_parent);
        automation::PumpUntilIdle();
    }

    // The frames the parent was told of, in order.
    std::vector<LPARAM> FramesSeen()
    {
        std::vector<LPARAM> frames;
        for (const Seen& seen : SeenBy(m_parent, SkinFlashToParentMessage())) {
            // Each notification must name the button as its wParam.
            EXPECT_EQ(seen.wParam, reinterpret_cast<WPARAM>(m_button));
            frames.push_back(seen.lParam);
        }
        return frames;
    }

    bool PumpUntilPaused()
    {
        return PumpUntil([this] { return m_flash->State() == SkinFlashPaused; });
    }

    HWND m_parent = nullptr;
    HWND m_button = nullptr;
    std::atomic<int> m_draws { 0 };
    std::unique_ptr<SkinFlashThread> m_flash;
};

} // namespace

TEST_F(FlashThread, LimitGivesHalfTheLimitPlusOnePairsThenPauses)
{
    struct Case {
        int limit;
        size_t pairs;
    };
    // A limit of n gives n / 2 + 1 normal-flash pairs, using integer division: a limit of 3 gives
    // 3 / 2 + 1 = 2 pairs, four frames and Count() of 4.
    const Case cases[] = { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 3, 2 }, { 6, 4 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        ClearSeen();
        m_flash->Start(0, c.limit);
        ASSERT_TRUE(PumpUntilPaused());
        automation::PumpUntilIdle();
        std::vector<LPARAM> expected;
        for (size_t i = 0; i < c.pairs; ++i) {
            expected.push_back(SkinButtonNormal);
            expected.push_back(SkinButtonFlash);
        }
        EXPECT_EQ(FramesSeen(), expected);
        EXPECT_EQ(m_flash->Count(), static_cast<int>(2 * c.pairs));
        // Pausing leaves the thread alive, waiting to be resumed.
        EXPECT_TRUE(m_flash->HasThread());
    }
}

TEST_F(FlashThread, PauseRepaintsTheButtonWithErasing)
{
    m_flash->Start(0, 0);
    ASSERT_TRUE(PumpUntilPaused());
    automation::PumpUntilIdle();
    // On pausing, the button is invalidated with erasing, so it receives WM_ERASEBKGND.
    EXPECT_FALSE(SeenBy(m_button, WM_ERASEBKGND).empty());
}

TEST_F(FlashThread, StartOnAPausedFlashResumesWithTheCountReset)
{
    m_flash->Start(0, 0);
    ASSERT_TRUE(PumpUntilPaused());
    // Resuming a paused flash sets the state to running at once, before the thread produces any
    // frame.
    m_flash->Start(0, 0);
    EXPECT_EQ(m_flash->State(), SkinFlashRunning);
    ASSERT_TRUE(PumpUntil([this] { return m_flash->State() == SkinFlashPaused && FramesSeen().size() == 4; }));
    // The count restarts from zero, so the second run's single pair gives 2 rather than 4; the
    // draws, 4, match the frames over both runs.
    EXPECT_EQ(m_flash->Count(), 2);
    EXPECT_EQ(m_draws.load(), 4);
}

TEST_F(FlashThread, UnlimitedFlashRunsUntilStopped)
{
    // A limit of -1 never pauses; it runs until Stop.
    m_flash->Start(0, -1);
    ASSERT_TRUE(PumpUntil([this] { return FramesSeen().size() >= 12; }));
    EXPECT_EQ(m_flash->State(), SkinFlashRunning);
    m_flash->Stop();
    // Stop returns only after the thread has ended, so the state and HasThread change at once, and
    // no further draws arrive.
    EXPECT_EQ(m_flash->State(), SkinFlashStopped);
    EXPECT_FALSE(m_flash->HasThread());
    const int draws = m_draws.load();
    automation::PumpUntilIdle();
    EXPECT_EQ(m_draws.load(), draws);
}

TEST_F(FlashThread, StartAfterStopRunsANewThread)
{
    m_flash->Start(0, -1);
    ASSERT_TRUE(PumpUntil([this] { return !FramesSeen().empty(); }));
    m_flash->Stop();
    // Starting after Stop creates a new thread.
    m_flash->Start(0, 0);
    EXPECT_TRUE(m_flash->HasThread());
    ASSERT_TRUE(PumpUntilPaused());
}

TEST_F(FlashThread, StopWhilePausedEndsTheThread)
{
    m_flash->Start(0, 0);
    ASSERT_TRUE(PumpUntilPaused());
    m_flash->Stop();
    EXPECT_EQ(m_flash->State(), SkinFlashStopped);
    EXPECT_FALSE(m_flash->HasThread());
}

TEST_F(FlashThread, DestructionWhileFlashingWaitsForTheThread)
{
    m_flash->Start(1, -1);
    ASSERT_TRUE(PumpUntil([this] { return FramesSeen().size() >= 4; }));
    m_flash.reset();
    const int draws = m_draws.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    automation::PumpUntilIdle();
    EXPECT_EQ(m_draws.load(), draws);
}

TEST_F(FlashThread, StopBeforeAnyStartChangesNothing)
{
    m_flash->Stop();
    // SkinFlashNever stays until the first Start; a Stop before then does not move the state to
    // SkinFlashStopped.
    EXPECT_EQ(m_flash->State(), SkinFlashNever);
    EXPECT_FALSE(m_flash->HasThread());
}
