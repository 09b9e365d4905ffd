// Wendlow.dll loaded as the host loads it, from a module folder of its own
// beside Ruvivoduvi.dll, with the box's pages and search service from the
// services program: the exports, the first page, tabs, history, the tool
// introduction page asking the host for a tool's state, special links,
// search, the forum button, the advertisement line and closing.

#include "platform/base/CodePage.h"
#include "platform/browser/BrowserControl.h"
#include "platform/files/ProfileApi.h"
#include "platform/gfx/Gdi.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/ShellExecute.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/input/Input.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "tests/platform/browser/BrowserTestSupport.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/services/ServicesProcess.h"
#include "webpanel/WindowMover.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace automation = platform::window::automation;
using testsupport::PumpUntil;

namespace {

// The message number the library is told to use for its notifications to the host window.
constexpr UINT kHostMessage = WM_APP + 40;

struct Notice {
    WPARAM code;
    LPARAM value;
};
// Every notification the host window receives, in arrival order. Tests clear it before the
// messages they check.
std::vector<Notice> g_notices;

LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The host paints its own background, since its zero-initialised class has no background
    // brush.
    if (message == WM_ERASEBKGND) {
        RECT client {};
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(RGB(236, 242, 248));
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        return 1;
    }
    if (message == kHostMessage) {
        g_notices.push_back({ wParam, lParam });
        // Code 6 asks about a tool, and the answer is 5 for value 12 and 1 otherwise. Every other
        // code is answered with 0.
        return wParam == 6 ? (lParam == 12 ? 5 : 1) : 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class WendlowLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        // The library and its partner are copied into the fixture's folder, which also receives
        // the advertisement file below.
        for (const char* file : { WENDLOW_PATH, RUVIVODUVI_PATH })
            fs::copy_file(file, m_folder.Native(fs::path(file).filename().string()));
        // These variables point the library's tool page, forum and search server at the services
        // process.
        setenv("RUVIVODUVI_g_szWendlowGameToolUrl", m_services.Url("/Pages/GameTools.html").c_str(), 1);
        setenv("RUVIVODUVI_g_szForumUrl", m_services.Url("/Forum/").c_str(), 1);
        setenv("RUVIVODUVI_g_szSearchDomainName", ("127.0.0.1:" + std::to_string(m_services.Port())).c_str(), 1);
        // The advertisement file goes under the folder the library was copied to, with text and an
        // address for the right-hand line.
        m_folder.WriteFile("traviktools/TravikAd/MainAd.ini",
            std::string("[RightWinAd]\r\nAdText=") + GBK("今日推荐：新游戏") + "\r\nAdURL=" + m_services.Url("/Pages/Loads.html") + "\r\n");
        // Shell opens are recorded as target and show value and reported as done, so nothing is
        // launched.
        platform::SetShellOpenHandler([this](const platform::ShellOpenRequest& request) {
            m_opened.push_back(std::string(request.target) + " " + std::to_string(request.show));
            return true;
        });
        WNDCLASS info {};
        info.lpfnWndProc = HostProcedure;
        info.lpszClassName = "WendlowTestHost";
        RegisterClass(&info);
        // A visible host at 40,60 with a size of 400 by 560. The panel's placement is checked
        // against these numbers.
        m_host = CreateWindowEx(0, "WendlowTestHost", "Travik", WS_POPUP | WS_VISIBLE, 40, 60, 400, 560, nullptr, nullptr, nullptr, nullptr);
        m_library = LoadLibrary(m_folder.System("Wendlow.dll").c_str());
        ASSERT_NE(m_library, nullptr);
        // Cleared after loading, so only notices sent after setup are counted.
        g_notices.clear();
    }
    void TearDown() override
    {
        // DestroyWendlow runs only when the library loaded, and pending messages are pumped before
        // the host goes.
        if (m_library != nullptr) {
            Export<BOOL (*)()>("DestroyWendlow")();
            automation::PumpUntilIdle();
        }
        DestroyWindow(m_host);
        automation::PumpUntilIdle();
        platform::SetShellOpenHandler(nullptr);
    }
    template <typename Function>
    Function Export(const char* name)
    {
        // Casts the named export to the given signature. GetProcAddress gives null when the name
        // isn't exported.
        return reinterpret_cast<Function>(GetProcAddress(m_library, name));
    }
    HWND Show()
    {
        // The notification message is set before the panel exists. Then the panel is placed beside
        // the host and shown.
        Export<void (*)(HWND, UINT)>("SetWendlowMsg")(m_host, kHostMessage);
        HWND panel = nullptr;
        EXPECT_TRUE(Export<BOOL (*)(HWND, HWND*)>("ShowWendlow")(m_host, &panel));
        Export<BOOL (*)(HWND)>("SetWendlowWndPos")(m_host);
        ShowWindow(panel, SW_SHOW);
        // Control 23000 of the panel is the browser window whose page text the tests read.
        m_browser = GetDlgItem(panel, 23000);
        return panel;
    }
    bool PageShows(const std::string& text)
    {
        // Pumps messages until the page text contains the given string or PumpUntil gives up.
        return PumpUntil([&] { return platform::browser::PageTextForTesting(m_browser).find(text) != std::string::npos; });
    }
    void Click(HWND panel, int id)
    {
        automation::ClickControl(GetDlgItem(panel, id));
        automation::PumpUntilIdle();
    }

    testsupport::TempFolder m_folder;
    testsupport::TempFolder m_journal;
    testsupport::ServicesProcess m_services { TRAVIK_BROWSER_DATA, m_journal.Native() };
    HMODULE m_library = nullptr;
    HWND m_host = nullptr;
    HWND m_browser = nullptr;
    std::vector<std::string> m_opened;
};

} // namespace

TEST_F(WendlowLibrary, TheExportsMakePlaceAndDestroyOnePanel)
{
    HWND panel = Show();
    ASSERT_NE(panel, nullptr);
    HWND again = reinterpret_cast<HWND>(1);
    // Only one panel exists at a time, so a second ShowWendlow fails while the first panel lives.
    EXPECT_FALSE(Export<BOOL (*)(HWND, HWND*)>("ShowWendlow")(m_host, &again));
    EXPECT_EQ(again, reinterpret_cast<HWND>(1)) << "a second call leaves the out handle";
    RECT rect {};
    GetWindowRect(panel, &rect);
    // The left edge is the host's right edge, 40 + 400 = 440. The top matches the host's 60, and
    // the panel is 760 wide.
    EXPECT_EQ(rect.left, 440);
    EXPECT_EQ(rect.top, 60);
    EXPECT_EQ(rect.right - rect.left, 760);
    // A host window whose right edge plus the panel reaches the screen's
    // width puts the panel flush with the screen's right edge.
    MoveWindow(m_host, 600, 60, 400, 560, TRUE);
    // The host's right edge is now 600 + 400 = 1000, and 1000 + 760 is compared with the screen's
    // width.
    Export<BOOL (*)(HWND)>("SetWendlowWndPos")(m_host);
    GetWindowRect(panel, &rect);
    EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXSCREEN));
    auto* mover = Export<CWindowMover* (*)()>("GetMoveWndObject")();
    EXPECT_TRUE(mover->IsAttached(panel));
    EXPECT_TRUE(Export<BOOL (*)()>("DestroyWendlow")());
    EXPECT_FALSE(mover->IsAttached(panel)) << "the mover keeps no node of a destroyed panel";
    // After a destroy, a second DestroyWendlow reports false. A new ShowWendlow then makes a panel
    // that stays hidden until ShowWindow is called.
    EXPECT_FALSE(Export<BOOL (*)()>("DestroyWendlow")());
    HWND fresh = nullptr;
    EXPECT_TRUE(Export<BOOL (*)(HWND, HWND*)>("ShowWendlow")(m_host, &fresh));
    EXPECT_FALSE(IsWindowVisible(fresh));
}

TEST_F(WendlowLibrary, TheFirstPageTabsAndHistoryWork)
{
    HWND panel = Show();
    ASSERT_TRUE(PageShows("游戏工具推荐"));
    // 23002 starts disabled before there is any history. After 23006 opens another page, 23002
    // goes back and then enables 23001, which goes forward again. 23005 opens a third page.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, 23002)));
    Click(panel, 23006);
    ASSERT_TRUE(PageShows("热门网页游戏"));
    // The buttons become enabled only after some pumping, so the test waits for them rather than
    // checking at once.
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(GetDlgItem(panel, 23002)) != FALSE; }));
    Click(panel, 23002);
    ASSERT_TRUE(PageShows("游戏工具推荐"));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(GetDlgItem(panel, 23001)) != FALSE; }));
    Click(panel, 23001);
    ASSERT_TRUE(PageShows("热门网页游戏"));
    Click(panel, 23005);
    ASSERT_TRUE(PageShows("精彩游戏视频"));
}

TEST_F(WendlowLibrary, TheToolIntroductionPageShowsTheHostsAnswer)
{
    HWND panel = Show();
    ASSERT_TRUE(PageShows("游戏工具推荐"));
    const std::string format = m_services.Url("/Pages/Tool.html?id=%d");
    // The %d in the format receives the tool id 12, and the page then asks the host about that
    // tool.
    Export<void (*)(int, const char*, int)>("NavigateToolIntroductionWeb")(12, format.c_str(), 0);
    ASSERT_TRUE(PageShows("正在运行（5）"));
    bool asked = false;
    // The query is searched among all notices, since other notices may arrive before it.
    for (const Notice& notice : g_notices)
        asked = asked || (notice.code == 6 && notice.value == 12);
    EXPECT_TRUE(asked);
    // Showing a tool introduction leaves button 23004 checked.
    EXPECT_EQ(SendMessage(GetDlgItem(panel, 23004), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(WendlowLibrary, SpecialLinksBecomeNotificationsAndTheButtonsOpenTheirAddresses)
{
    HWND panel = Show();
    ASSERT_TRUE(PageShows("游戏工具推荐"));
    Export<void (*)(int, const char*, int)>("NavigateToolIntroductionWeb")(3, m_services.Url("/Pages/Tool.html?id=%d").c_str(), 0);
    ASSERT_TRUE(PageShows("工具 3 的介绍"));
    RECT link {};
    ASSERT_TRUE(platform::browser::ElementRectForTesting(m_browser, "install", link));
    // The click lands four pixels inside the link's left edge at its vertical middle, converted
    // from the page window's client coordinates to screen coordinates.
    POINT point { link.left + 4, (link.top + link.bottom) / 2 };
    ClientToScreen(platform::browser::PageWindowOf(m_browser), &point);
    g_notices.clear();
    automation::Click(point);
    ASSERT_TRUE(PumpUntil([] { return !g_notices.empty(); }));
    // The install link gives notification 1 with the tool id 3 as its value.
    EXPECT_EQ(g_notices.front().code, 1u);
    EXPECT_EQ(g_notices.front().value, 3);

    Click(panel, 23010);
    // The forum button opens the forum address through the shell with show value 0.
    EXPECT_EQ(m_opened, std::vector<std::string> { m_services.Url("/Forum/") + " 0" });
    Click(panel, 23008);
    EXPECT_FALSE(IsWindowVisible(panel));
    // Button 23008 hides the panel and sends notification 4 as the last notice.
    EXPECT_EQ(g_notices.back().code, 4u);
}

TEST_F(WendlowLibrary, TheSearchBoxSendsTheQueryAndOpensTheResult)
{
    HWND panel = Show();
    ASSERT_TRUE(PageShows("游戏工具推荐"));
    // Button 23009 shows the search box 23014.
    Click(panel, 23009);
    HWND box = GetDlgItem(panel, 23014);
    ASSERT_TRUE(IsWindowVisible(box));
    SetWindowText(box, GBK("按键"));
    automation::ClickControl(box);
    SetFocus(box);
    MSG enter { box, WM_KEYDOWN, VK_RETURN, 0, 0, { 0, 0 } };
    // Enter in the box reaches the library through its exported pre-translate function. The
    // function reports the key as handled and sends the query.
    EXPECT_TRUE(Export<BOOL (*)(MSG*)>("DllPreTranslateMessageForWendlow")(&enter));
    ASSERT_TRUE(PageShows("搜索结果"));
    // The services journal records the query as typed.
    EXPECT_EQ(m_services.JournalLines("Search"), std::vector<std::string> { "按键" });
}

// The host's window with the browser panel beside it showing the box's
// tool page (TRAVIK_SCREENSHOT_DIR keeps the picture).
TEST_F(WendlowLibrary, Screenshot)
{
    HWND panel = Show();
    ASSERT_TRUE(PageShows("游戏工具推荐"));
    automation::PumpUntilIdle();
    // Points 300,5 and 300,200 of the panel must differ in colour before the picture is taken.
    EXPECT_NE(automation::PixelAt(panel, { 300, 5 }), automation::PixelAt(panel, { 300, 200 })) << "bar and page differ";
    const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
    // Without TRAVIK_SCREENSHOT_DIR the picture goes to the temp folder and is removed after the
    // size check.
    const std::filesystem::path folder = keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path();
    const std::filesystem::path path = folder / "wendlow_panel.png";
    EXPECT_EQ(automation::WriteScreenPng(path.string()), automation::ShotStatus::Ok);
    // The written file must be larger than 2000 bytes.
    EXPECT_GT(std::filesystem::file_size(path), 2000u);
    if (!keep)
        std::filesystem::remove(path);
}
