// TravikInfo.exe started as the box starts it on a machine with an X
// display: its window is a real X window showing what the program
// composes; its own buttons, clicked there, keep it on top and minimise
// it, and the window manager's close ends it.

#include "tests/newswindow/InfoProgram.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/automation/RemoteAutomation.h"
#include "tests/support/x11/ScreenMatch.h"
#include "tests/support/x11/XClient.h"
#include "tests/support/x11/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace remote = platform::window::automation::remote;

constexpr int kCloseButton = 1000;
constexpr int kMinimizeButton = 1001;
constexpr int kTopmostButton = 1002;

TEST(InfoOnX, TheWindowIsARealXWindowWhoseButtonsWorkThereAndTheManagersCloseEndsIt)
{
    testsupport::XvfbServer server;
    testsupport::XClient x(server.Name());
    x.SetRootBackground(platform::window::automation::kScreenBackground & 0xFFFFFF);
    testsupport::InfoProgram program;
    program.ShowOn(server.Name());
    auto started = program.Start({ program.StartKeyword() }, testsupport::UtcSeconds(2014, 3, 4, 10, 0));
    ASSERT_TRUE(program.WaitForWindow(*started));

    remote::Session session(program.Folder().Native("objects"));
    const testsupport::XShownWindow shown
        = testsupport::WaitUntilXShowsProgramWindow(x, server.Name(), session, started->Id(), program.Folder().Native());
    ASSERT_EQ(shown.problem, "");
    ASSERT_TRUE(session.FindControl(shown.facts.window, kCloseButton)) << "the main dialog is shown";
    auto click = [&](int id) {
        std::optional<remote::WindowFacts> button = session.FindControl(shown.facts.window, id);
        ASSERT_TRUE(button);
        x.Click((button->rect.left + button->rect.right) / 2, (button->rect.top + button->rect.bottom) / 2);
    };
    auto above = [&] {
        std::vector<std::string> states = x.AtomNamesProperty(shown.xWindow, "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end();
    };
    EXPECT_FALSE(above());
    click(kTopmostButton);
    EXPECT_TRUE(x.WaitUntil(above)) << "kept on top";

    click(kMinimizeButton);
    EXPECT_TRUE(x.WaitUntil([&] {
        std::optional<testsupport::XClient::Geometry> geometry = x.GeometryOf(shown.xWindow);
        return geometry && !geometry->viewable;
    })) << "minimised";

    x.AskToClose(shown.xWindow);
    EXPECT_EQ(started->WaitFor(), 0);
    EXPECT_FALSE(x.GeometryOf(shown.xWindow)) << "the X window went with the program";
}

} // namespace
