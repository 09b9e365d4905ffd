// The browser panel in the real host, against the services program: what
// the host adds to the panel's own tests (tests/webpanel). The panel's
// buttons and tabs work through the host's window and message loop, keys
// reach the search box through the host's pre-translation, the panel's
// notifications come back to the host, pages ask the host for tools'
// states, and the host's window drags the panel along through the shared
// window mover.

#include "outside/travik/TravikControls.h"
#include "platform/base/CodePage.h"
#include "platform/window/input/Input.h"
#include "tests/outside/TravikBox.h"
#include "webpanel/WendlowDlg.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::TravikBox;
using testsupport::WaitUntil;
using testsupport::WindowFacts;

POINT Middle(const RECT& rect)
{
    return { (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 };
}

class WendlowInHost : public testing::Test {
protected:
    void SetUp() override
    {
        m_box.Start();
        m_main = m_box.MainWindow();
        ASSERT_TRUE(m_main) << "the host showed no window";
        m_panel = m_box.BrowserPanel();
        ASSERT_TRUE(m_panel) << "the browser panel did not show";
        ASSERT_TRUE(m_box.WaitForPage("游戏工具推荐")) << "the first tab's page did not show";
    }
    void TearDown() override
    {
        for (const std::string& report : m_box.SanitizerReports())
            ADD_FAILURE() << report;
    }

    bool Click(int id) { return m_box.ClickControl(m_panel->window, id); }
    bool Enabled(int id) const
    {
        const std::optional<WindowFacts> control = m_box.Control(m_panel->window, id);
        return control && control->enabled;
    }
    pid_t Host() { return m_box.Process().Id(); }

    TravikBox m_box;
    std::optional<WindowFacts> m_main;
    std::optional<WindowFacts> m_panel;
};

} // namespace

// The tab file names each tab's page; the fourth opens its page in the
// user's default browser and leaves the panel's page as it is.
TEST_F(WendlowInHost, TabsFromTheTabFileSwitchPages)
{
    ASSERT_TRUE(Click(IDC_WENDLOW_WEBGAMES_TAB));
    EXPECT_TRUE(m_box.WaitForPage("特权页游"));
    ASSERT_TRUE(Click(IDC_WENDLOW_VIDEO_TAB));
    EXPECT_TRUE(m_box.WaitForPage("欢迎来到游戏工具箱")) << "the third tab shows the tab file's GBK page";
    ASSERT_TRUE(Click(IDC_WENDLOW_AD_TAB));
    EXPECT_TRUE(WaitUntil([&] { return !m_box.Opened().empty(); }));
    EXPECT_EQ(m_box.Opened(), std::vector<std::string> { m_box.Services().Url("/Pages/Loads.html") });
    ASSERT_TRUE(Click(IDC_WENDLOW_TOOLS_TAB));
    EXPECT_TRUE(m_box.WaitForPage("游戏工具推荐"));
}

// Back and forward become usable as the history grows and go through it;
// refresh loads the page again (the tool page asks the host once more).
TEST_F(WendlowInHost, BackForwardAndRefreshEnableAndWork)
{
    EXPECT_FALSE(Enabled(IDC_WENDLOW_BACK));
    EXPECT_FALSE(Enabled(IDC_WENDLOW_FORWARD));
    ASSERT_TRUE(Click(IDC_WENDLOW_WEBGAMES_TAB));
    ASSERT_TRUE(m_box.WaitForPage("特权页游"));
    ASSERT_TRUE(WaitUntil([&] { return Enabled(IDC_WENDLOW_BACK); }));
    ASSERT_TRUE(Click(IDC_WENDLOW_BACK));
    ASSERT_TRUE(m_box.WaitForPage("游戏工具推荐"));
    ASSERT_TRUE(WaitUntil([&] { return Enabled(IDC_WENDLOW_FORWARD); }));
    ASSERT_TRUE(Click(IDC_WENDLOW_FORWARD));
    ASSERT_TRUE(m_box.WaitForPage("特权页游"));
    EXPECT_TRUE(WaitUntil([&] { return !Enabled(IDC_WENDLOW_FORWARD); }));

    ASSERT_TRUE(m_box.Session().PostMessageTo(m_main->window, WM_BRANNOCK_NOTICE, 0, 12));
    ASSERT_TRUE(m_box.WaitForPage("工具 12 的介绍"));
    const auto asked = [&] {
        const std::vector<std::string> log = m_box.Log();
        return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("wendlow 6 12 ", 0) == 0; });
    };
    ASSERT_EQ(asked(), 1);
    ASSERT_TRUE(Click(IDC_WENDLOW_REFRESH));
    EXPECT_TRUE(WaitUntil([&] { return asked() == 2; })) << "refresh did not load the page again";
}

// Enter in the search box reaches the panel only through the host's
// message loop, which hands every message to the panel first.
TEST_F(WendlowInHost, TheSearchBoxSendsTheQueryAndOpensTheResult)
{
    ASSERT_TRUE(Click(IDC_WENDLOW_SEARCH_TOGGLE));
    std::optional<WindowFacts> box;
    ASSERT_TRUE(WaitUntil([&] {
        box = m_box.Control(m_panel->window, IDC_WENDLOW_SEARCH_BOX);
        return box && box->visible;
    }));
    ASSERT_TRUE(m_box.Session().Click(Host(), Middle(box->rect)));
    ASSERT_TRUE(m_box.Session().TypeText(Host(), platform::Utf8ToGbk("按键")));
    ASSERT_TRUE(WaitUntil([&] { return m_box.Control(m_panel->window, IDC_WENDLOW_SEARCH_BOX)->text == platform::Utf8ToGbk("按键"); }));
    ASSERT_TRUE(m_box.Session().TapKey(Host(), VK_RETURN));
    ASSERT_TRUE(m_box.WaitForPage("找到以下工具：按键"));
    EXPECT_EQ(m_box.Services().JournalLines("Search"), std::vector<std::string> { "按键" });
}

// The forum button and the advertisement line open their addresses in the
// user's default browser.
TEST_F(WendlowInHost, TheForumButtonAndTheAdvertisementLineOpenTheDefaultBrowser)
{
    ASSERT_TRUE(Click(IDC_WENDLOW_FORUM));
    ASSERT_TRUE(WaitUntil([&] { return m_box.Opened().size() == 1; }));
    const std::optional<WindowFacts> line = m_box.Control(m_panel->window, IDC_WENDLOW_AD_LINK);
    ASSERT_TRUE(line && line->visible);
    EXPECT_EQ(line->text, platform::Utf8ToGbk("今日推荐：新游戏"));
    ASSERT_TRUE(m_box.Session().Click(Host(), Middle(line->rect)));
    ASSERT_TRUE(WaitUntil([&] { return m_box.Opened().size() == 2; }));
    EXPECT_EQ(m_box.Opened(),
        (std::vector<std::string> { m_box.Services().Url("/Forum/"), m_box.Services().Url("/Pages/Loads.html") }));
}

// A tool's page asks the host through the page-script object; the host's
// answer is the tool panel's state, which the page shows. Its install link
// comes back to the host as a notification.
TEST_F(WendlowInHost, AToolsPageShowsTheHostsAnswerAndItsLinkReachesTheHost)
{
    ASSERT_TRUE(m_box.Session().PostMessageTo(m_main->window, WM_BRANNOCK_NOTICE, 0, 3));
    ASSERT_TRUE(m_box.WaitForPage("工具 3 的介绍"));
    EXPECT_TRUE(m_box.WaitForPage("未收录（0）"));
    EXPECT_TRUE(m_box.WaitForLog("wendlow 6 3 0"));
    const std::optional<RECT> link = m_box.PageElement("install");
    ASSERT_TRUE(link);
    ASSERT_TRUE(m_box.Session().Click(Host(), { link->left + 4, Middle(*link).y }));
    EXPECT_TRUE(m_box.WaitForLog("wendlow 1 3"));
}

namespace {

enum class Dragged { Host, Panel };

struct Drag {
    Dragged window;
    POINT by;
};

struct MoverCase {
    const char* name;
    std::vector<Drag> drags;
    POINT host;
    POINT panel;
};

// The host starts at (80, 80), 320 x 560, the panel at (400, 80), 760 x
// 560, on a 1280 x 800 work area; the mover snaps within 15 pixels. No row
// presses one window twice in a row (that would be a double click).
const MoverCase kMoverCases[] = {
    { "the host carries the touching panel", { { Dragged::Host, { 50, 30 } } }, { 130, 110 }, { 450, 110 } },
    { "10 pixels from the work area's left edge snap flush", { { Dragged::Host, { -70, 0 } } }, { 0, 80 }, { 320, 80 } },
    { "15 pixels do not snap", { { Dragged::Host, { -65, 0 } } }, { 15, 80 }, { 335, 80 } },
    { "10 pixels above the work area's bottom snap flush", { { Dragged::Host, { 0, 150 } } }, { 80, 240 }, { 400, 240 } },
    { "the panel moves alone", { { Dragged::Panel, { 100, 50 } } }, { 80, 80 }, { 500, 130 } },
    { "a panel apart stays when the host moves", { { Dragged::Panel, { 100, 50 } }, { Dragged::Host, { 20, 0 } } },
        { 100, 80 }, { 500, 130 } },
    { "the panel 12 pixels off the host's edge snaps to it", { { Dragged::Panel, { 12, 40 } } }, { 80, 80 }, { 400, 120 } },
    { "a panel snapped back is carried again", { { Dragged::Panel, { 12, 40 } }, { Dragged::Host, { 30, 40 } } },
        { 110, 120 }, { 430, 160 } },
};

POINT TopLeft(const RECT& rect)
{
    return { rect.left, rect.top };
}

} // namespace

// The host's frame is dragged through the browser panel's window mover:
// the host carries the panel while they touch, the panel goes alone, and
// both snap to edges.
TEST_F(WendlowInHost, TheWindowMoverDragsTheHostAndThePanelTogether)
{
    for (const MoverCase& row : kMoverCases) {
        SCOPED_TRACE(row.name);
        if (&row != &kMoverCases[0]) {
            m_box.Start();
            m_main = m_box.MainWindow();
            m_panel = m_box.BrowserPanel();
            ASSERT_TRUE(m_main && m_panel);
        }
        for (const Drag& drag : row.drags) {
            const RECT rect = m_box.Describe(drag.window == Dragged::Host ? m_main->window : m_panel->window)->rect;
            // The host's top bar beside its caption; the panel's bottom bar
            // (a press in its top bar is the system's caption drag).
            const POINT from = drag.window == Dragged::Host ? POINT { rect.left + 40, rect.top + 15 }
                                                           : POINT { rect.left + 300, rect.bottom - 12 };
            const POINT to { from.x + drag.by.x, from.y + drag.by.y };
            ASSERT_TRUE(m_box.Session().PressMouse(Host(), from));
            ASSERT_TRUE(m_box.Session().MoveMouse(Host(), { from.x + drag.by.x / 2, from.y + drag.by.y / 2 }));
            ASSERT_TRUE(m_box.Session().MoveMouse(Host(), to));
            ASSERT_TRUE(m_box.Session().ReleaseMouse(Host(), to));
        }
        const auto at = [&](HWND window) { return TopLeft(m_box.Describe(window)->rect); };
        EXPECT_TRUE(WaitUntil([&] {
            const POINT host = at(m_main->window);
            const POINT panel = at(m_panel->window);
            return host.x == row.host.x && host.y == row.host.y && panel.x == row.panel.x && panel.y == row.panel.y;
        }, std::chrono::seconds(5)))
            << "host at " << at(m_main->window).x << "," << at(m_main->window).y << ", panel at " << at(m_panel->window).x
            << "," << at(m_panel->window).y;
    }
}

