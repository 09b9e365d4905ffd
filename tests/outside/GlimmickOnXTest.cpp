// The box's message boxes on a machine with an X display, as a user has
// them: the tool panel in the real host asks before it deletes a tool, the
// question is a real X window over the host, and what the user clicks there
// (by xdotool) is what the panel does.

#include "platform/base/CodePage.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowMessages.h"
#include "tests/outside/TravikBox.h"
#include "tests/support/x11/ScreenMatch.h"
#include "tests/support/x11/XClient.h"
#include "tests/support/x11/XServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace remote = platform::window::automation::remote;
using remote::BoxFacts;
using testsupport::TravikBox;
using testsupport::WaitUntil;
using testsupport::WindowFacts;

constexpr int kGridId = 10000;
constexpr int kCellWidth = 66;
constexpr int kCellHeight = 82;
constexpr int kIconMiddle = 3 + 30;
constexpr int kInstalledTool = 12;
constexpr char kMenuClass[] = "#32768";

class GlimmickOnX : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TravikBox::BrannockBuilt())
            GTEST_SKIP() << "Brannock.dll is not built yet";
        m_x.SetRootBackground(platform::window::automation::kScreenBackground & 0xFFFFFF);
        m_box.ShowOn(m_server.Name());
        m_box.Start();
        m_main = m_box.MainWindow();
        ASSERT_TRUE(m_main) << "the host showed no window";
        ASSERT_TRUE(WaitUntil([&] { return HasTool(kInstalledTool); })) << "the tool panel told the host of no tools";
        ASSERT_EQ(testsupport::WaitUntilXShowsProgramWindow(m_x, m_server.Name(), m_box.Session(), Host(), m_box.Folder().Native(),
                      m_main->window)
                      .problem,
            "");
    }
    void TearDown() override
    {
        for (const std::string& report : m_box.SanitizerReports())
            ADD_FAILURE() << report;
    }

    pid_t Host() { return m_box.Process().Id(); }

    // Whether the last list of the user's tools the panel gave the host
    // holds the tool.
    bool HasTool(int id) const
    {
        std::string tools;
        for (const std::string& line : m_box.Log()) {
            if (line.rfind("brannock 2 ", 0) == 0)
                tools = "|" + line.substr(11);
        }
        return tools.find("|" + std::to_string(id) + ":") != std::string::npos;
    }

    // The middle of the tool's icon on the screen, from its place in the
    // user's list.
    POINT IconCentre(int id) const
    {
        std::ifstream in(m_box.Module("traviktools/users/tester"), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string spec = "|" + std::to_string(id) + ":";
        const std::size_t at = text.find(spec);
        const int index = at == std::string::npos ? 0 : std::atoi(text.c_str() + at + spec.size());
        const std::optional<WindowFacts> grid = m_box.Control(m_main->window, kGridId);
        if (!grid)
            return {};
        const int columns = std::max(1, static_cast<int>((grid->rect.right - grid->rect.left) / kCellWidth));
        return { grid->rect.left + (index % columns) * kCellWidth + kIconMiddle,
            grid->rect.top + (index / columns) * kCellHeight + kIconMiddle };
    }

    // 删除工具 from the tool's menu; the panel's question, once it shows on
    // the X screen.
    std::optional<BoxFacts> AskToDelete(int id)
    {
        const remote::Session& session = m_box.Session();
        if (!session.RightClick(Host(), IconCentre(id))
            || !WaitUntil([&] { return session.FindTopLevel(Host(), kMenuClass, "").has_value(); }))
            return std::nullopt;
        session.TapKey(Host(), VK_DOWN);
        session.TapKey(Host(), VK_RETURN);
        std::optional<BoxFacts> box;
        if (!WaitUntil([&] {
                const std::vector<BoxFacts> boxes = session.MessageBoxes(Host());
                if (!boxes.empty())
                    box = boxes.front();
                return box.has_value();
            }))
            return std::nullopt;
        const testsupport::XShownWindow shown
            = testsupport::WaitUntilXShowsProgramWindow(m_x, m_server.Name(), session, Host(), m_box.Folder().Native(), box->box);
        EXPECT_EQ(shown.problem, "");
        EXPECT_EQ(m_x.TopLevelTitled("工具删除提示"), shown.xWindow) << "the X window has the box's caption";
        return box;
    }

    // The user clicks the box's button on the X screen.
    void ClickOnX(HWND box, int button)
    {
        const std::optional<WindowFacts> control = m_box.Control(box, button);
        ASSERT_TRUE(control);
        const POINT middle { (control->rect.left + control->rect.right) / 2, (control->rect.top + control->rect.bottom) / 2 };
        ASSERT_EQ(testsupport::RunXProgram(m_server.Name(),
                      { "xdotool", "mousemove", std::to_string(middle.x), std::to_string(middle.y), "click", "1" })
                      .exitCode,
            0);
        ASSERT_TRUE(WaitUntil([&] { return m_box.Session().MessageBoxes(Host()).empty(); })) << "the box went";
    }

    testsupport::XvfbServer m_server;
    testsupport::XClient m_x { m_server.Name() };
    TravikBox m_box { TravikBox::Contents::WithTools };
    std::optional<WindowFacts> m_main;
};

} // namespace

TEST_F(GlimmickOnX, TheDeleteQuestionIsAnXWindowAndThePanelDoesWhatTheUserPressed)
{
    std::optional<BoxFacts> box = AskToDelete(kInstalledTool);
    ASSERT_TRUE(box) << "no question showed";
    EXPECT_EQ(box->text, platform::Utf8ToGbk("是否确定要删除该工具？"));
    EXPECT_EQ(box->buttons, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(m_box.Control(box->box, 1)->text, platform::Utf8ToGbk("确定"));
    EXPECT_EQ(m_box.Control(box->box, 2)->text, platform::Utf8ToGbk("取消"));
    EXPECT_FALSE(m_box.Describe(m_main->window)->enabled) << "the box is modal to the panel's host";
    // The X screen as a user sees it (TRAVIK_SCREENSHOT_DIR keeps it).
    if (const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR"))
        testsupport::XScreenshot(m_server.Name(), std::filesystem::path(keep) / "glimmick_on_x.png");

    // 取消: the panel keeps the tool. The menu shows again only after the
    // panel has done with the answer.
    ClickOnX(box->box, 2);
    EXPECT_TRUE(m_box.Describe(m_main->window)->enabled);
    box = AskToDelete(kInstalledTool);
    ASSERT_TRUE(box) << "no question showed the second time";
    EXPECT_TRUE(HasTool(kInstalledTool)) << "the tool was deleted though the user said 取消";

    // 确定: the tool goes.
    ClickOnX(box->box, 1);
    EXPECT_TRUE(WaitUntil([&] { return !HasTool(kInstalledTool); })) << "the tool stayed though the user said 确定";
}
