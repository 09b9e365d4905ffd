// Travik.exe as the user starts it: its window with the browser panel
// beside it, the calling orders it follows, what it records and does for
// the panels' notifications, its settings, the exit event, the update it
// offers and the shortcut's command line through drell.

#include "outside/publisher/UpdatePublisher.h"
#include "outside/travik/TravikControls.h"
#include "platform/base/CodePage.h"
#include "platform/files/ProfileApi.h"
#include "tests/outside/TravikBox.h"
#include "updater/UpdaterControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using testsupport::TravikBox;
using testsupport::WaitUntil;
using testsupport::WindowFacts;

constexpr int kPanelCloseButton = 23008;

bool Logged(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

class TravikHost : public testing::Test {
protected:
    void TearDown() override
    {
        for (const std::string& report : m_box.SanitizerReports())
            ADD_FAILURE() << report;
    }

    // The host started and both of its windows up.
    void Open(const std::vector<std::string>& arguments = {}, const std::string& program = "Travik.exe")
    {
        m_box.Start(arguments, program);
        m_main = m_box.MainWindow();
        ASSERT_TRUE(m_main) << "the host showed no window";
        m_panel = m_box.BrowserPanel();
        ASSERT_TRUE(m_panel) << "the browser panel did not show";
    }

    TravikBox m_box;
    std::optional<WindowFacts> m_main;
    std::optional<WindowFacts> m_panel;
};

} // namespace

TEST_F(TravikHost, ShowsItsWindowWithTheBrowserPanelBesideItAndExitsWhenAsked)
{
    Open();
    EXPECT_EQ(m_main->text, platform::Utf8ToGbk("Travik 游戏工具箱"));
    // The windows' places, once the host has placed them.
    EXPECT_TRUE(WaitUntil([&] {
        const RECT host = m_box.Describe(m_main->window)->rect;
        const RECT panel = m_box.Describe(m_panel->window)->rect;
        return host.left == 80 && host.top == 80 && panel.left == host.right && panel.top == host.top;
    })) << "the panel sits at the host's right edge";
    EXPECT_EQ(m_panel->rect.right - m_panel->rect.left, 760);
    EXPECT_TRUE(m_box.WaitForLog("wendlow panel shown"));
    const std::vector<std::string> log = m_box.Log();
    EXPECT_TRUE(Logged(log, "library Brannock.dll missing"));
    EXPECT_TRUE(Logged(log, "library Wendlow.dll loaded"));

    ASSERT_TRUE(m_box.AskToExit());
    EXPECT_EQ(m_box.Process().WaitFor(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(Logged(m_box.Log(), "exit requested"));
    EXPECT_EQ(m_box.Log().back(), "exit");
}

TEST_F(TravikHost, TheCloseButtonEndsTheHost)
{
    Open();
    ASSERT_TRUE(m_box.ClickControl(m_main->window, IDC_TRAVIK_CLOSE));
    EXPECT_EQ(m_box.Process().WaitFor(std::chrono::seconds(20)), 0);
    EXPECT_EQ(m_box.Log().back(), "exit");
}

// The panel's close button hides it and tells the host; the host's own
// button brings it back beside the host.
TEST_F(TravikHost, AClosedBrowserPanelComesBackFromTheHostsButton)
{
    Open();
    ASSERT_TRUE(m_box.ClickControl(m_panel->window, kPanelCloseButton));
    ASSERT_TRUE(m_box.WaitForLog("wendlow 4 0"));
    EXPECT_TRUE(WaitUntil([&] { return !m_box.Describe(m_panel->window)->visible; }));
    ASSERT_TRUE(m_box.ClickControl(m_main->window, IDC_TRAVIK_SHOW_BROWSER));
    EXPECT_TRUE(WaitUntil([&] { return m_box.Describe(m_panel->window)->visible; }));
    EXPECT_EQ(m_box.Describe(m_panel->window)->rect.left, m_box.Describe(m_main->window)->rect.right);
}

// A desktop shortcut starts drell with the tool's argument; the host it
// becomes has that command line for the tool panel to read.
TEST_F(TravikHost, DrellStartsTheHostWithTheShortcutsArguments)
{
    Open({ "ToolShortcutStart:12|", "hidetravik" }, "drell.exe");
    ASSERT_TRUE(m_box.WaitForLog("start ", true));
    const std::string start = m_box.Log().front();
    EXPECT_NE(start.find("Travik.exe"), std::string::npos) << start;
    EXPECT_NE(start.find(" ToolShortcutStart:12| hidetravik"), std::string::npos) << start;
}

// A tool's details from the tool panel open the tool's page in the browser
// panel; the page asks the host for the tool's state, and the host answers
// with the tool panel's (0 while there is none).
TEST_F(TravikHost, ToolDetailsOpenTheToolsPageWhichAsksTheHostForItsState)
{
    Open();
    // A page asked for before the panel's first page loads is replaced by it.
    ASSERT_TRUE(m_box.WaitForPage("游戏工具推荐"));
    ASSERT_TRUE(m_box.Session().PostMessageTo(m_main->window, WM_BRANNOCK_NOTICE, 0, 12));
    ASSERT_TRUE(m_box.WaitForLog("brannock 0 12"));
    EXPECT_TRUE(m_box.WaitForLog("wendlow 6 12 0"));
}

// A box without a user logs in as "guest" and writes that down; the skin
// button steps through the skin folders the box has and back to the
// built-in skin, in SetConfig.ini.
TEST_F(TravikHost, WritesItsUserAndTheSkinChoiceIntoItsSettings)
{
    m_box.Folder().WriteFile("box/Login.ini", "[Login]\r\nAutoLogin=0\r\n");
    std::filesystem::create_directories(m_box.Module("traviktools/Skin"));
    std::filesystem::copy(TRAVIK_SKIN_IMAGES "/sample_skin", m_box.Module("traviktools/Skin/Skin2"),
        std::filesystem::copy_options::recursive);
    Open();
    const CString login(m_box.Folder().System("box/Login.ini").c_str());
    const CString config(m_box.Folder().System("box/SetConfig.ini").c_str());
    char user[64] = {};
    GetPrivateProfileString("Login", "UserName", "", user, sizeof user, login);
    EXPECT_STREQ(user, "guest");

    ASSERT_TRUE(m_box.ClickControl(m_main->window, IDC_TRAVIK_SKIN));
    ASSERT_TRUE(m_box.WaitForLog("skin 2"));
    EXPECT_EQ(GetPrivateProfileInt("SkinSet", "SkinIndex", -1, config), 2u);
    m_box.Screenshot("travik_sample_skin");
    ASSERT_TRUE(m_box.ClickControl(m_main->window, IDC_TRAVIK_SKIN));
    ASSERT_TRUE(m_box.WaitForLog("skin 0"));
    EXPECT_EQ(GetPrivateProfileInt("SkinSet", "SkinIndex", -1, config), 0u);
}

// The box offers an update as its user meets it: the host finds that the
// update folder of its settings publishes a module that differs from its
// own and shows its update button; the user's click starts Updater, whose
// upgrade and finish end the host, replace the module and start the host
// again, which finds nothing more to update.
TEST_F(TravikHost, OffersAnUpdateAndStartsAgainOnTheNewModules)
{
    testsupport::TempFolder release;
    for (const auto& entry : std::filesystem::directory_iterator(m_box.Module()))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), release.Native(entry.path().filename().string()));
    release.WriteFile("Hovrel.dll", "Hovrel version 2");
    testsupport::TempFolder data;
    testsupport::TempFolder journal;
    outside::PublishUpdate(release.Native(), data.Native("update"), platform::Utf8ToGbk("1. 新增了一个模块。"));
    testsupport::ServicesProcess updates(data.Native(), journal.Native());
    std::filesystem::copy_file(UPDATER_PROGRAM, m_box.Module("Updater.exe"));
    const CString config(m_box.Folder().System("box/SetConfig.ini").c_str());
    WritePrivateProfileString("Update", "BaseUrl", updates.Url("/update/").c_str(), config);

    Open();
    ASSERT_TRUE(m_box.WaitForLog("update check 1"));
    ASSERT_TRUE(WaitUntil([&] {
        const auto button = m_box.Control(m_main->window, IDC_TRAVIK_UPDATE);
        return button && button->visible;
    }));
    ASSERT_TRUE(m_box.ClickControl(m_main->window, IDC_TRAVIK_UPDATE));
    ASSERT_TRUE(m_box.WaitForLog("update offered 1"));

    std::optional<WindowFacts> updater;
    ASSERT_TRUE(WaitUntil([&] {
        for (const pid_t process : m_box.Session().Processes()) {
            if (process != m_box.Process().Id())
                updater = m_box.Session().FindTopLevel(process, "", platform::Utf8ToGbk("升级提示"));
            if (updater && updater->visible)
                return true;
        }
        return false;
    })) << "Updater showed no window";
    ASSERT_TRUE(m_box.ClickControl(updater->window, IDC_UPGRADE));
    ASSERT_TRUE(WaitUntil([&] {
        const auto finish = m_box.Control(updater->window, IDC_FINISH);
        return finish && finish->visible;
    }));
    ASSERT_TRUE(m_box.ClickControl(updater->window, IDC_FINISH));
    EXPECT_EQ(m_box.Process().WaitFor(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(Logged(m_box.Log(), "exit requested"));
    EXPECT_TRUE(WaitUntil([&] { return m_box.Folder().Exists("box/Hovrel.dll"); }));
    EXPECT_EQ(m_box.Folder().ReadFile("box/Hovrel.dll"), "Hovrel version 2");

    // The host Updater started checks again and finds the box current.
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<std::string> log = m_box.Log();
        auto second = std::find_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("start ", 0) == 0; });
        if (second != log.end())
            second = std::find_if(second + 1, log.end(), [](const std::string& line) { return line.rfind("start ", 0) == 0; });
        return second != log.end() && std::find(second, log.end(), "update check 0") != log.end();
    })) << "the host did not start again on a current box";
    ASSERT_TRUE(m_box.AskToExit());
    EXPECT_TRUE(m_box.WaitForLog("exit requested"));
    EXPECT_TRUE(WaitUntil([&] { return m_box.Log().back() == "exit"; }));
}
