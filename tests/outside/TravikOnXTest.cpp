// The box on a machine with an X display, as a user has it: the host and
// the browser panel are real X windows showing what the host composes, and
// a user's clicks and drag there (by xdotool) close and bring back the
// panel, move both windows and end the host.

#include "outside/travik/TravikControls.h"
#include "platform/window/automation/Automation.h"
#include "tests/outside/TravikBox.h"
#include "tests/support/x11/ScreenMatch.h"
#include "tests/support/x11/XClient.h"
#include "tests/support/x11/XServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using testsupport::TravikBox;
using testsupport::WindowFacts;

constexpr int kPanelCloseButton = 23008;

TEST(TravikOnX, TheBoxIsRealWindowsThatAUserClicksAndDrags)
{
    testsupport::XvfbServer server;
    testsupport::XClient x(server.Name());
    x.SetRootBackground(platform::window::automation::kScreenBackground & 0xFFFFFF);
    TravikBox box;
    box.ShowOn(server.Name());
    box.Start();
    const std::optional<WindowFacts> host = box.MainWindow();
    ASSERT_TRUE(host) << "the host showed no window";
    const std::optional<WindowFacts> panel = box.BrowserPanel();
    ASSERT_TRUE(panel) << "the browser panel did not show";
    auto shown = [&](HWND window) {
        return testsupport::WaitUntilXShowsProgramWindow(x, server.Name(), box.Session(), box.Process().Id(), box.Folder().Native(),
            window);
    };
    const testsupport::XShownWindow hostShown = shown(host->window);
    ASSERT_EQ(hostShown.problem, "");
    const testsupport::XShownWindow panelShown = shown(panel->window);
    ASSERT_EQ(panelShown.problem, "");
    // The X screen as a user sees it (TRAVIK_SCREENSHOT_DIR keeps it).
    if (const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR"))
        testsupport::XScreenshot(server.Name(), std::filesystem::path(keep) / "travik_on_x.png");

    auto xdotool = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> command { "xdotool" };
        command.insert(command.end(), arguments.begin(), arguments.end());
        ASSERT_EQ(testsupport::RunXProgram(server.Name(), command).exitCode, 0);
    };
    auto at = [](POINT point) { return std::vector<std::string> { std::to_string(point.x), std::to_string(point.y) }; };
    auto clickOn = [&](HWND window, int id) {
        std::optional<WindowFacts> control = box.Control(window, id);
        ASSERT_TRUE(control);
        std::vector<std::string> arguments { "mousemove" };
        for (const std::string& word : at({ (control->rect.left + control->rect.right) / 2, (control->rect.top + control->rect.bottom) / 2 }))
            arguments.push_back(word);
        arguments.insert(arguments.end(), { "click", "1" });
        xdotool(arguments);
    };
    auto viewable = [&](xcb_window_t window) {
        std::optional<testsupport::XClient::Geometry> geometry = x.GeometryOf(window);
        return geometry && geometry->viewable;
    };

    clickOn(panel->window, kPanelCloseButton);
    ASSERT_TRUE(box.WaitForLog("wendlow 4 0"));
    EXPECT_TRUE(x.WaitUntil([&] { return !viewable(panelShown.xWindow); })) << "the panel's X window went";
    clickOn(host->window, IDC_TRAVIK_SHOW_BROWSER);
    EXPECT_TRUE(x.WaitUntil([&] { return viewable(panelShown.xWindow); })) << "and came back";

    // The host's top bar beside its caption drags the host, which carries
    // the panel touching it.
    const RECT before = hostShown.facts.rect;
    const POINT grip { before.left + 40, before.top + 15 };
    std::vector<std::string> drag { "mousemove" };
    for (const std::vector<std::string>& step : { at(grip), std::vector<std::string> { "mousedown", "1", "mousemove" },
             at({ grip.x + 25, grip.y + 15 }), std::vector<std::string> { "mousemove" }, at({ grip.x + 50, grip.y + 30 }),
             std::vector<std::string> { "mouseup", "1" } })
        drag.insert(drag.end(), step.begin(), step.end());
    xdotool(drag);
    const RECT moved { before.left + 50, before.top + 30, before.right + 50, before.bottom + 30 };
    EXPECT_TRUE(x.WaitUntil([&] { return x.TopLevelAt(moved) == hostShown.xWindow; }))
        << "the host's X window moved; the host is at " << box.Describe(host->window)->rect.left << ","
        << box.Describe(host->window)->rect.top;
    EXPECT_TRUE(x.WaitUntil([&] {
        std::optional<testsupport::XClient::Geometry> geometry = x.GeometryOf(panelShown.xWindow);
        return geometry && geometry->rect.left == moved.right && geometry->rect.top == moved.top;
    })) << "the panel came along";

    clickOn(host->window, IDC_TRAVIK_CLOSE);
    EXPECT_EQ(box.Process().WaitFor(std::chrono::seconds(20)), 0);
    EXPECT_FALSE(x.GeometryOf(hostShown.xWindow)) << "the X windows went with the host";
    for (const std::string& report : box.SanitizerReports())
        ADD_FAILURE() << report;
}

} // namespace
