// The tool panel in the real host beside the browser panel, with the demo
// catalogue served by the services program: the host's calling orders and
// the notifications it gets, the browser panel's tool pages answered with
// the tool panel's real states, the shortcut's command line reaching the
// tool panel through drell, and a page's install link installing and
// running a tool.

#include "outside/travik/TravikControls.h"
#include "tests/outside/TravikBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

namespace {

using testsupport::TravikBox;
using testsupport::WaitUntil;
using testsupport::WindowFacts;

class BrannockInHost : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TravikBox::BrannockBuilt())
            GTEST_SKIP() << "Brannock.dll is not built yet";
        m_box = std::make_unique<TravikBox>(TravikBox::Contents::WithTools);
    }
    void TearDown() override
    {
        if (!m_box)
            return;
        // The tools the panel started outlive the host, as a user's do.
        for (pid_t tool : ToolProcesses())
            kill(tool, SIGKILL);
        for (const std::string& report : m_box->SanitizerReports())
            ADD_FAILURE() << report;
    }

    // The host started, both panels up and the user's list loaded.
    void Open(const std::vector<std::string>& arguments = {}, const std::string& program = "Travik.exe")
    {
        m_box->Start(arguments, program);
        m_main = m_box->MainWindow();
        ASSERT_TRUE(m_main) << "the host showed no window";
        ASSERT_TRUE(m_box->BrowserPanel()) << "the browser panel did not show";
        ASSERT_TRUE(WaitUntil([&] { return !UserTools().empty(); })) << "the tool panel told the host of no tools";
        ASSERT_TRUE(m_box->WaitForPage("游戏工具推荐"));
    }

    // The last list of the user's tools that the tool panel gave the host.
    std::string UserTools() const
    {
        std::string tools;
        for (const std::string& line : m_box->Log()) {
            if (line.rfind("brannock 2 ", 0) == 0)
                tools = line.substr(11);
        }
        return tools;
    }

    // The box's processes that show a demo tool's window.
    std::vector<pid_t> ToolProcesses() const
    {
        std::vector<pid_t> tools;
        for (pid_t process : m_box->Session().Processes()) {
            const auto tool = m_box->Session().FindTopLevel(process, "TravikDemoTool", "");
            if (tool && tool->visible)
                tools.push_back(process);
        }
        return tools;
    }
    bool ToolWindowShows() const
    {
        return WaitUntil([&] { return !ToolProcesses().empty(); });
    }

    std::unique_ptr<TravikBox> m_box;
    std::optional<WindowFacts> m_main;
};

} // namespace

// The host hands the panel its window before loading: the panel sits in
// the host's client area above the games strip, and its list comes back
// to the host.
TEST_F(BrannockInHost, ThePanelFillsTheHostAndTellsItTheUsersTools)
{
    Open();
    const std::vector<std::string> log = m_box->Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "library Brannock.dll loaded"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "brannock panel shown"), log.end());
    ASSERT_TRUE(WaitUntil([&] { return UserTools().find("20:") != std::string::npos; })) << UserTools();
    EXPECT_NE(UserTools().find("11:"), std::string::npos) << UserTools();
    EXPECT_EQ(UserTools().find("21:"), std::string::npos) << "a tool only on the server is no user's tool: " << UserTools();
    // The border, top and bottom of Ruvivoduvi's defaults, and the games
    // strip below.
    std::optional<WindowFacts> panel;
    for (const WindowFacts& child : m_box->Session().Descendants(m_main->window)) {
        if (child.parent == m_main->window && child.rect.right - child.rect.left == 312)
            panel = child;
    }
    ASSERT_TRUE(panel) << "no tool panel in the host";
    const RECT host = m_box->Describe(m_main->window)->rect;
    EXPECT_EQ(panel->rect.left, host.left + 4);
    EXPECT_EQ(panel->rect.top, host.top + 30);
    EXPECT_EQ(panel->rect.bottom, host.bottom - 28 - 60);
}

// A tool's page asks the host, and the host answers with the tool panel's
// state of that tool.
TEST_F(BrannockInHost, AToolsPageShowsTheToolsRealState)
{
    Open();
    struct Case {
        int id;
        const char* shown;
    };
    for (const Case& row : { Case { 12, "已安装（4）" }, Case { 13, "未下载（1）" }, Case { 21, "未收录（0）" } }) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(m_box->Session().PostMessageTo(m_main->window, WM_BRANNOCK_NOTICE, 0, row.id));
        ASSERT_TRUE(m_box->WaitForPage("工具 " + std::to_string(row.id) + " 的介绍"));
        EXPECT_TRUE(m_box->WaitForPage(row.shown));
        // The installed tool's page beside the panel (TRAVIK_SCREENSHOT_DIR
        // keeps the picture).
        if (row.id == 12)
            EXPECT_FALSE(m_box->Screenshot("travik_tool_page").empty());
    }
}

// A desktop shortcut's drell start: the tool panel reads the tool from the
// host's command line and starts it; while it runs, its page says so.
TEST_F(BrannockInHost, TheShortcutsCommandLineStartsTheTool)
{
    Open({ "ToolShortcutStart:12|" }, "drell.exe");
    ASSERT_TRUE(ToolWindowShows());
    ASSERT_TRUE(m_box->Session().PostMessageTo(m_main->window, WM_BRANNOCK_NOTICE, 0, 12));
    EXPECT_TRUE(m_box->WaitForPage("正在运行（5）"));
}

// The page's install link comes to the host, which asks the tool panel to
// install and run the tool; its first download line fails, the second
// serves it.
TEST_F(BrannockInHost, AnInstallLinkInstallsAndRunsTheTool)
{
    Open();
    ASSERT_TRUE(m_box->Session().PostMessageTo(m_main->window, WM_BRANNOCK_NOTICE, 0, 13));
    ASSERT_TRUE(m_box->WaitForPage("未下载（1）"));
    const std::optional<RECT> link = m_box->PageElement("install");
    ASSERT_TRUE(link);
    ASSERT_TRUE(m_box->Session().Click(m_box->Process().Id(), { link->left + 4, (link->top + link->bottom) / 2 }));
    ASSERT_TRUE(m_box->WaitForLog("wendlow 1 13"));
    // The first download asks for the line; the host hears of the dialog.
    ASSERT_TRUE(m_box->WaitForLog("brannock 7 ", true));
    constexpr int kFirstLine = 12015;
    std::optional<WindowFacts> ok;
    ASSERT_TRUE(WaitUntil([&] {
        for (const WindowFacts& window : m_box->Session().TopLevelWindows(m_box->Process().Id())) {
            if (window.visible && m_box->Control(window.window, kFirstLine))
                ok = m_box->Control(window.window, IDOK);
        }
        return ok.has_value();
    }));
    ASSERT_TRUE(m_box->Session().ClickControl(ok->window));
    EXPECT_TRUE(ToolWindowShows());
}

// The host with both panels: the user's tools and the box's tools page
// (TRAVIK_SCREENSHOT_DIR keeps the picture).
TEST_F(BrannockInHost, Screenshot)
{
    Open();
    const std::string path = m_box->Screenshot("travik_host");
    ASSERT_FALSE(path.empty());
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
}
