// The box on a machine with an X display, as a user has it: the host and
// the browser panel are real X windows showing what the host composes, and
// a user's clicks and drag there (by xdotool) close and bring back the
// panel, move both windows and end the host; the tool panel's 添加工具
// opens the desktop's file chooser, where the user types the program.

#include "outside/travik/TravikControls.h"
#include "platform/files/PathMapping.h"
#include "platform/window/automation/Automation.h"
#include "tests/outside/TravikBox.h"
#include "tests/support/x11/ScreenMatch.h"
#include "tests/support/x11/XClient.h"
#include "tests/support/x11/XServer.h"
#include "toolpanel/grid/GridLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using testsupport::TravikBox;
using testsupport::WindowFacts;

// Control id of the browser panel's close button, which the test clicks through X to hide the
// panel.
constexpr int kPanelCloseButton = 23008;
// The tool panel's grid and its cells; the box's user lists ten tools.
constexpr int kGridId = 10000;
// The cell sizes and the tool count feed a GridLayout below, so the test can find the first empty
// cell without asking the panel; they must match the grid the host draws.
constexpr int kCellWidth = 66;
constexpr int kCellHeight = 82;
constexpr int kListedTools = 10;

// Runs xdotool on the given display with the words appended in order. A failing exit code records
// a fatal failure, which returns only from this helper.
void Xdotool(const std::string& display, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command { "xdotool" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    ASSERT_EQ(testsupport::RunXProgram(display, command).exitCode, 0) << "xdotool failed";
}

// A window X no longer knows has no geometry, so a destroyed window counts as not viewable, the
// same as an unmapped one.
bool Viewable(const testsupport::XClient& x, xcb_window_t window)
{
    std::optional<testsupport::XClient::Geometry> geometry = x.GeometryOf(window);
    return geometry && geometry->viewable;
}

TEST(TravikOnX, TheBoxIsRealWindowsThatAUserClicksAndDrags)
{
    testsupport::XvfbServer server;
    testsupport::XClient x(server.Name());
    // Only the low 24 bits of the automation's background colour are passed to X as the root
    // background.
    x.SetRootBackground(platform::window::automation::kScreenBackground & 0xFFFFFF);
    TravikBox box;
    // ShowOn comes before Start so the host's windows are shown on this X display.
    box.ShowOn(server.Name());
    box.Start();
    const std::optional<WindowFacts> host = box.MainWindow();
    ASSERT_TRUE(host) << "the host showed no window";
    const std::optional<WindowFacts> panel = box.BrowserPanel();
    ASSERT_TRUE(panel) << "the browser panel did not show";
    // Waits until X shows the X window that carries the given program window; an empty problem
    // means it was found, and the result keeps that X window and its facts.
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

    auto xdotool = [&](const std::vector<std::string>& arguments) { Xdotool(server.Name(), arguments); };
    // Turns a point into the two coordinate words that xdotool expects after mousemove.
    auto at = [](POINT point) { return std::vector<std::string> { std::to_string(point.x), std::to_string(point.y) }; };
    // Moves the pointer to the centre of the control's rectangle and presses the left button; for
    // example, left 100 and right 140 give x 120.
    auto clickOn = [&](HWND window, int id) {
        std::optional<WindowFacts> control = box.Control(window, id);
        ASSERT_TRUE(control);
        std::vector<std::string> arguments { "mousemove" };
        for (const std::string& word : at({ (control->rect.left + control->rect.right) / 2, (control->rect.top + control->rect.bottom) / 2 }))
            arguments.push_back(word);
        arguments.insert(arguments.end(), { "click", "1" });
        xdotool(arguments);
    };
    auto viewable = [&](xcb_window_t window) { return Viewable(x, window); };

    clickOn(panel->window, kPanelCloseButton);
    // The host logs the panel's notification before the X window is checked, so the click is known
    // to have reached the panel.
    ASSERT_TRUE(box.WaitForLog("wendlow 4 0"));
    EXPECT_TRUE(x.WaitUntil([&] { return !viewable(panelShown.xWindow); })) << "the panel's X window went";
    clickOn(host->window, IDC_TRAVIK_SHOW_BROWSER);
    // The same X window recorded at the start must become viewable again, so the panel's X window
    // is mapped again rather than replaced.
    EXPECT_TRUE(x.WaitUntil([&] { return viewable(panelShown.xWindow); })) << "and came back";

    // The host's top bar beside its caption drags the host, which carries
    // the panel touching it.
    const RECT before = hostShown.facts.rect;
    // 40 pixels right of and 15 below the host's top-left corner, on the top bar beside the
    // caption.
    const POINT grip { before.left + 40, before.top + 15 };
    std::vector<std::string> drag { "mousemove" };
    // Builds a single xdotool call that presses at the grip, stops halfway at (+25, +15), moves to
    // (+50, +30) and releases there.
    for (const std::vector<std::string>& step : { at(grip), std::vector<std::string> { "mousedown", "1", "mousemove" },
             at({ grip.x + 25, grip.y + 15 }), std::vector<std::string> { "mousemove" }, at({ grip.x + 50, grip.y + 30 }),
             std::vector<std::string> { "mouseup", "1" } })
        drag.insert(drag.end(), step.begin(), step.end());
    xdotool(drag);
    // The expected host rectangle is the old one shifted by the whole drag, 50 right and 30 down.
    const RECT moved { before.left + 50, before.top + 30, before.right + 50, before.bottom + 30 };
    EXPECT_TRUE(x.WaitUntil([&] { return x.TopLevelAt(moved) == hostShown.xWindow; }))
        << "the host's X window moved; the host is at " << box.Describe(host->window)->rect.left << ","
        << box.Describe(host->window)->rect.top;
    // The panel must keep touching the host's new right edge at the same top, so it moved by the
    // same amount.
    EXPECT_TRUE(x.WaitUntil([&] {
        std::optional<testsupport::XClient::Geometry> geometry = x.GeometryOf(panelShown.xWindow);
        return geometry && geometry->rect.left == moved.right && geometry->rect.top == moved.top;
    })) << "the panel came along";

    clickOn(host->window, IDC_TRAVIK_CLOSE);
    // The close button must end the host process with exit code 0 within 20 seconds.
    EXPECT_EQ(box.Process().WaitFor(std::chrono::seconds(20)), 0);
    // Checked once, after the exit, with no waiting.
    EXPECT_FALSE(x.GeometryOf(hostShown.xWindow)) << "the X windows went with the host";
    // Each sanitizer report from the host becomes a separate test failure.
    for (const std::string& report : box.SanitizerReports())
        ADD_FAILURE() << report;
}

// The list's menu on a right click below the tools, its first item, and
// the chooser that opens: the typed program joins the user's list.
TEST(TravikOnX, AddToolOpensTheDesktopsChooserAndTheChosenProgramJoinsTheList)
{
    // This test needs the tool panel's library, so it is skipped until that library is built.
    if (!TravikBox::BrannockBuilt())
        GTEST_SKIP() << "Brannock.dll is not built yet";
    testsupport::XvfbServer server;
    testsupport::XClient x(server.Name());
    TravikBox box(TravikBox::Contents::WithTools);
    // In the module folder, where the host runs and the chooser opens.
    box.Folder().WriteFile("box/LocalTool.exe", "a program of the user's");
    box.ShowOn(server.Name());
    box.Start();
    const std::optional<WindowFacts> host = box.MainWindow();
    ASSERT_TRUE(host) << "the host showed no window";
    ASSERT_TRUE(box.WaitForLog("brannock 2 ", true)) << "the tool panel told the host of no tools";
    ASSERT_EQ(testsupport::WaitUntilXShowsProgramWindow(
                  x, server.Name(), box.Session(), box.Process().Id(), box.Folder().Native(), host->window)
                  .problem,
        "");
    const std::optional<WindowFacts> grid = box.Control(host->window, kGridId);
    ASSERT_TRUE(grid) << "no tool grid in the host";

    toolpanel::grid::GridLayout layout;
    layout.cellWidth = kCellWidth;
    layout.cellHeight = kCellHeight;
    layout.clientWidth = grid->rect.right - grid->rect.left;
    // One more cell than the listed tools, so that index 10, the first free cell, has a rectangle.
    layout.count = kListedTools + 1;
    const CRect empty = layout.RectOf(kListedTools);
    // RectOf is relative to the grid, so the grid's left and top are added to get a screen point,
    // and button 3 is a right click there.
    Xdotool(server.Name(),
        { "mousemove", std::to_string(grid->rect.left + empty.CenterPoint().x),
            std::to_string(grid->rect.top + empty.CenterPoint().y), "click", "3" });
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        // "#32768" is the system's menu window class, and the menu must belong to the host
        // process.
        return box.Session().FindTopLevel(box.Process().Id(), "#32768", "").has_value();
    })) << "the list's menu did not show";
    // Down selects the menu's first item and Return chooses it.
    Xdotool(server.Name(), { "key", "Down", "Return" });

    xcb_window_t chooser = 0;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        chooser = x.TopLevelTitled("打开");
        // The chooser is found by its title, and it must also be viewable before any keys are sent
        // to it.
        return chooser != 0 && Viewable(x, chooser);
    })) << "the file chooser did not show";
    // --sync waits until the focus has moved; ctrl+l puts the typed name into the chooser's
    // location entry.
    Xdotool(server.Name(), { "windowfocus", "--sync", std::to_string(chooser), "key", "ctrl+l", "type", "LocalTool.exe" });
    // Return is pressed again until the chooser's window closes.
    ASSERT_TRUE(testsupport::PressUntilClosed(x, server.Name(), chooser, "Return")) << "the chooser stayed";

    // The list line holds the program's system path followed by "|*".
    const std::string entry = platform::SystemPath(box.Module("LocalTool.exe")).str() + "|*";
    EXPECT_TRUE(testsupport::WaitUntil([&] {
        // The file is read again on every poll, because the host writes the list after the chooser
        // has closed.
        std::ifstream in(box.Module("traviktools/users/tester"), std::ios::binary);
        const std::string list((std::istreambuf_iterator<char>(in)), {});
        return list.find(entry) != std::string::npos;
    })) << "the user's list has no " << entry;
    for (const std::string& report : box.SanitizerReports())
        ADD_FAILURE() << report;
}

} // namespace
