// The README's main job as a user runs it, without a display: scripts/demo
// lays out the box, starts the services and the host, walks its tour and
// ends cleanly, with a picture per step and no process of it left. On an
// X display the box is real windows that the user clicks, and the demo
// ends when the user closes the host.

#include "outside/travik/TravikControls.h"
#include "platform/base/CodePage.h"
#include "platform/window/automation/RemoteAutomation.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ChildProcess.h"
#include "tests/support/sanitizers/LibrarySuppressions.h"
#include "tests/support/x11/XClient.h"
#include "tests/support/x11/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The processes whose command line, working folder or program lies in
// `folder`.
std::set<std::string> ProcessesIn(const std::string& folder)
{
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code error;
        const std::string cwd = fs::read_symlink(entry.path() / "cwd", error).string();
        const std::string exe = fs::read_symlink(entry.path() / "exe", error).string();
        std::string commandLine = ReadAll(entry.path() / "cmdline");
        std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
        if (cwd.rfind(folder, 0) == 0 || exe.rfind(folder, 0) == 0 || commandLine.find(folder) != std::string::npos)
            found.insert(name + " " + commandLine);
    }
    return found;
}

// The display settings, and the sanitizers' settings for the box's
// programs (built with them or not), whose reports go beside the demo's
// folder, which the demo empties first.
std::vector<std::string> DemoEnvironment(const testsupport::TempFolder& folder, std::vector<std::string> display)
{
    for (std::string& entry : testsupport::SanitizerEnvironment(folder.Native()))
        display.push_back(std::move(entry));
    return display;
}

void ExpectNoSanitizerReports(const testsupport::TempFolder& folder)
{
    for (const std::string& report : testsupport::SanitizerReports(folder.Native()))
        ADD_FAILURE() << report;
}

TEST(DemoScript, WalksTheTourHeadlessAndLeavesItsPicturesAndNoProcess)
{
    testsupport::TempFolder folder;
    const std::string demo = folder.Native("demo");
    testsupport::ChildProcess script({ DEMO_SCRIPT, "--built", BUILD_FOLDER, "--folder", demo },
        DemoEnvironment(folder, { "DISPLAY=", "TRAVIK_DISPLAY=headless" }));
    const std::optional<int> exitCode = script.WaitFor(std::chrono::minutes(4));
    ASSERT_TRUE(exitCode) << "the demo did not end";
    EXPECT_EQ(*exitCode, 0);

    std::set<std::string> pictures;
    for (const fs::directory_entry& entry : fs::directory_iterator(demo + "/pictures")) {
        pictures.insert(entry.path().filename().string());
        EXPECT_EQ(ReadAll(entry.path()).substr(0, 8), "\x89PNG\r\n\x1a\n") << entry.path();
    }
    EXPECT_TRUE(pictures.count("01-box.png"));
    // With the tool panel, the whole tour.
    if (fs::exists(BRANNOCK_LIBRARY)) {
        for (const char* step : { "02-list", "03-download-line", "04-downloading", "05-stopped", "06-installed", "07-running",
                 "08-ended", "09-menu", "10-removed", "11-local-menu", "12-local-added", "13-second-line", "14-recommended",
                 "15-recommended-listed", "16-archive-package", "17-archive-unpacked", "18-archive-menu",
                 "19-archive-uninstalled", "20-flash-game" })
            EXPECT_TRUE(pictures.count(std::string(step) + ".png")) << step;
        // The update the host offers, to the host started again.
        for (const char* step : { "21-update-offered", "22-updater", "23-updated", "24-restarted" })
            EXPECT_TRUE(pictures.count(std::string(step) + ".png")) << step;
    }
    EXPECT_EQ(ProcessesIn(demo), std::set<std::string>());
    ExpectNoSanitizerReports(folder);
}

TEST(DemoScript, OnAnXDisplayTheBoxIsRealWindowsAndTheDemoEndsWhenTheUserClosesTheHost)
{
    testsupport::XvfbServer server;
    testsupport::XClient x(server.Name());
    testsupport::TempFolder folder;
    const std::string demo = folder.Native("demo");
    testsupport::ChildProcess script({ DEMO_SCRIPT, "--built", BUILD_FOLDER, "--folder", demo },
        DemoEnvironment(folder, testsupport::DesktopEnvironment(server.Name())));
    const std::string title = "Travik 游戏工具箱";
    ASSERT_TRUE(x.WaitUntil([&] { return x.TopLevelTitled(title) != 0 || script.HasEnded(); }, 120000));
    const xcb_window_t shown = x.TopLevelTitled(title);
    ASSERT_NE(shown, 0u) << "the host's window did not show on the X display";

    // The user clicks the host's close button on the X screen.
    platform::window::automation::remote::Session session(demo + "/objects");
    std::optional<platform::window::automation::remote::WindowFacts> host;
    for (pid_t process : session.Processes()) {
        if (!host)
            host = session.FindTopLevel(process, "", platform::Utf8ToGbk(title));
    }
    ASSERT_TRUE(host);
    const std::optional<platform::window::automation::remote::WindowFacts> close = session.FindControl(host->window, IDC_TRAVIK_CLOSE);
    ASSERT_TRUE(close);
    EXPECT_EQ(testsupport::RunXProgram(server.Name(), { "xdotool", "mousemove", std::to_string((close->rect.left + close->rect.right) / 2),
                                          std::to_string((close->rect.top + close->rect.bottom) / 2), "click", "1" })
                  .exitCode,
        0);
    const std::optional<int> exitCode = script.WaitFor(std::chrono::seconds(60));
    ASSERT_TRUE(exitCode) << "the demo did not end with the host";
    EXPECT_EQ(*exitCode, 0);
    EXPECT_EQ(x.TopLevelTitled(title), 0u);
    EXPECT_EQ(ProcessesIn(demo), std::set<std::string>());
    ExpectNoSanitizerReports(folder);
}

} // namespace
