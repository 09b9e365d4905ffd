// TravikInfo's start-up gates, tested on the program as the box starts it:
// its command line, a running instance (also one that was killed), and the
// daily stamp against the virtual clock. Every gate that ends the program
// ends it with exit code 0 and leaves the stamp as it was.

#include "newswindow/StartupGates.h"
#include "platform/window/automation/RemoteAutomation.h"
#include "platform/window/core/WindowMessages.h"
#include "platform/window/core/WindowStyles.h"
#include "tests/newswindow/InfoProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using testsupport::InfoProgram;
using testsupport::UtcSeconds;

const std::int64_t kMarch4Late = UtcSeconds(2014, 3, 4, 23, 59);

using platform::window::automation::remote::Session;
using platform::window::automation::remote::WindowFacts;

// The window's facts once `holds` is true of them; nothing after a while.
std::optional<WindowFacts> WaitForFacts(const Session& session, HWND window,
    const std::function<bool(const WindowFacts&)>& holds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<WindowFacts> facts = session.Describe(window);
        if (facts && holds(*facts))
            return facts;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(StartupGates, TheStartKeywordMustLeadTheCommandLine)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        { "no argument", {} },
        { "one letter's case differs", { "morvaneInfoStart" } },
        { "keyword not first", { "x", "MorvaneInfoStart" } },
        { "keyword with more glued on", { "MorvaneInfoStartX" } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        InfoProgram program;
        auto started = program.Start(test.arguments, kMarch4Late);
        EXPECT_EQ(started->WaitFor(), 0);
        // Nothing was touched: no instance block, no registry.
        EXPECT_FALSE(std::filesystem::exists(program.Folder().Native("registry")));
        EXPECT_TRUE(!std::filesystem::exists(program.Folder().Native("objects"))
            || std::filesystem::is_empty(program.Folder().Native("objects")));
    }
}

TEST(StartupGates, ARunningInstanceEndsASecondStartAndAKilledOneNeverBlocks)
{
    InfoProgram program;
    auto first = program.Start({ program.StartKeyword() }, UtcSeconds(2014, 3, 4, 10, 0));
    ASSERT_TRUE(program.WaitForWindow(*first));
    EXPECT_EQ(program.Stamp(), "2014-03-04 10:00:00");

    // A second start, even on a later day, finds the first and ends.
    auto second = program.Start({ program.StartKeyword() }, UtcSeconds(2014, 3, 9, 8, 0));
    EXPECT_EQ(second->WaitFor(), 0);
    EXPECT_EQ(program.Stamp(), "2014-03-04 10:00:00");
    EXPECT_FALSE(first->HasEnded());

    // A crashed instance leaves its block behind without a holder.
    first->Kill();
    auto third = program.Start({ program.StartKeyword() }, UtcSeconds(2014, 3, 5, 9, 30));
    EXPECT_TRUE(program.WaitForWindow(*third));
    EXPECT_EQ(program.Stamp(), "2014-03-05 09:30:00");
}

// The second start reaches the first instance's window in the other
// process through the handle in the single-instance block: it shows the
// minimised window again and toggles it topmost and back, so a window the
// user had pinned on top ends up not topmost.
TEST(StartupGates, ASecondStartShowsTheFirstInstancesWindowAcrossProcesses)
{
    InfoProgram program;
    auto first = program.Start({ program.StartKeyword() }, UtcSeconds(2014, 3, 4, 10, 0));
    ASSERT_TRUE(program.WaitForWindow(*first));
    const HWND window = HandleFromValue<HWND>(program.PublishedWindow());
    const Session session(program.Folder().Native("objects"));
    EXPECT_EQ(session.ProcessOf(window), std::optional<pid_t>(first->Id()));
    ASSERT_TRUE(WaitForFacts(session, window, [](const WindowFacts& facts) { return facts.visible; }));

    // The user pins the window on top with its button, then minimises it.
    const std::optional<WindowFacts> pin = session.FindControl(window, 1002);
    ASSERT_TRUE(pin);
    const POINT pinCentre { (pin->rect.left + pin->rect.right) / 2, (pin->rect.top + pin->rect.bottom) / 2 };
    ASSERT_TRUE(session.Click(first->Id(), pinCentre));
    ASSERT_TRUE(WaitForFacts(session, window, [](const WindowFacts& facts) { return (facts.exStyle & WS_EX_TOPMOST) != 0; }));
    ASSERT_TRUE(session.PostMessageTo(window, WM_SYSCOMMAND, SC_MINIMIZE, 0));
    ASSERT_TRUE(WaitForFacts(session, window, [](const WindowFacts& facts) { return (facts.style & WS_MINIMIZE) != 0; }));

    auto second = program.Start({ program.StartKeyword() }, UtcSeconds(2014, 3, 4, 11, 0));
    EXPECT_EQ(second->WaitFor(), 0);
    const std::optional<WindowFacts> shown = session.Describe(window);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->visible);
    EXPECT_EQ(shown->style & WS_MINIMIZE, 0u) << "still minimised";
    EXPECT_EQ(shown->exStyle & WS_EX_TOPMOST, 0u) << "still topmost";
    EXPECT_FALSE(first->HasEnded());
}

TEST(StartupGates, TheDailyStampShowsTheWindowOnceADay)
{
    struct Case {
        const char* name;
        const char* stamp; // null: none stored
        std::int64_t now;
        bool shown;
        const char* stampAfter;
    };
    const Case cases[] = {
        { "no stamp", nullptr, UtcSeconds(2014, 3, 4, 8, 0), true, "2014-03-04 08:00:00" },
        { "earlier today", "2014-03-04 10:00:00", kMarch4Late, false, "2014-03-04 10:00:00" },
        { "later today than now", "2014-03-04 23:59:30", UtcSeconds(2014, 3, 4, 1, 0), false, "2014-03-04 23:59:30" },
        { "yesterday", "2014-03-04 10:00:00", UtcSeconds(2014, 3, 5, 0, 1), true, "2014-03-05 00:01:00" },
        { "last year, later month", "2013-12-31 10:00:00", UtcSeconds(2014, 1, 1, 0, 0), true, "2014-01-01 00:00:00" },
        { "in a later year", "2015-01-01 00:00:00", UtcSeconds(2014, 3, 5, 12, 0), false, "2015-01-01 00:00:00" },
        { "in a later month", "2014-04-01 00:00:00", UtcSeconds(2014, 3, 30, 12, 0), false, "2014-04-01 00:00:00" },
        { "garbage", "no date at all", kMarch4Late, true, "2014-03-04 23:59:00" },
        { "month 13", "2014-13-04 10:00:00", kMarch4Late, true, "2014-03-04 23:59:00" },
        { "spaces between the date numbers", "2014 3 4 10:00:00", kMarch4Late, false, "2014 3 4 10:00:00" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        InfoProgram program;
        if (test.stamp)
            program.SetStamp(test.stamp);
        auto started = program.Start({ program.StartKeyword() }, test.now);
        if (test.shown) {
            EXPECT_TRUE(program.WaitForWindow(*started));
            started->Kill();
        } else {
            EXPECT_EQ(started->WaitFor(), 0);
        }
        EXPECT_EQ(program.Stamp(), test.stampAfter);
    }
}

TEST(StartupGates, DateTextPlausibility)
{
    struct Case {
        const char* text;
        BOOL valid;
    };
    const Case cases[] = {
        { "2014-03-04 10:00:00", TRUE },
        { "2014 3 4 10:00:00", TRUE },
        { "9999-12-31 23:59:59", TRUE },
        { "0-03-04 10:00:00", FALSE },
        { "2014-13-04 10:00:00", FALSE },
        { "2014-03-32 10:00:00", FALSE },
        { "2014-03-04 24:00:00", FALSE },
        { "2014-03-04 10:60:00", FALSE },
        { "2014-03-04 10:00:60", FALSE },
        { "2014-03-04", FALSE },
        { "", FALSE },
        // Only the first 24 characters are read.
        { "2014-03-04         10:00:00", FALSE },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(IsValidDateText(test.text), test.valid);
    }
}

} // namespace
