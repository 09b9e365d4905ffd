// The skinned DHTML dialog on a page of the services program: the page
// fills the borderless window, a press in the drag band of the page drags
// the window (except in the kept rectangle), the browser keys the dialog
// keeps from the page, no context menu, no drops.

#include "skin/controls/SkinHtmlDlg.h"
#include "tests/skin/SkinTestSupport.h"

#include "platform/browser/BrowserControl.h"
#include "platform/framework/browser/OleControlSite.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "platform/window/menus/Menu.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/services/ServicesProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace automation = platform::window::automation;
using testsupport::PumpUntil;

namespace {

// Dialog template id, passed both to the CSkinHtmlDlg constructor and to Create in SetUp.
constexpr UINT kPageDialog = 210;

// Opens protected state of CSkinHtmlDlg to the tests and records each completed document.
class PageDialog : public CSkinHtmlDlg {
public:
    explicit PageDialog(const std::string& url)
        : CSkinHtmlDlg(kPageDialog, nullptr, url.c_str())
    {
    }

    // Writes the fields directly on the live dialog; the drag test changes them between cases and
    // expects the next press to use the new values.
    void SetBand(int height, RECT kept)
    {
        m_nCaptionHeight = height;
        m_rcKept = kept;
    }
    void SetSwallowFlags(BOOL esc, BOOL enter)
    {
        m_bSwallowEsc = esc;
        m_bSwallowEnter = enter;
    }
    HWND Browser() const { return m_wndBrowser.GetSafeHwnd(); }
    IWebBrowser2* App() const { return m_pBrowserApp.get(); }

    // Appends each completed URL; SetUp waits for the first entry, and the key test expects the
    // count to stay at one, which shows F5 started no reload.
    void OnDocumentComplete(LPDISPATCH, LPCSTR url) override { completed.push_back(url); }
    std::vector<std::string> completed;
};

// Globals because a window procedure gets no context pointer; g_pageProcedure keeps the page's
// previous procedure, as returned by SetWindowLongPtr, for forwarding.
std::vector<WPARAM> g_pageKeys;
WNDPROC g_pageProcedure = nullptr;

// Records the virtual key of each WM_KEYDOWN that reaches the page and forwards every message to
// the previous procedure, so the page behaves as before.
LRESULT RecordPageKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN)
        g_pageKeys.push_back(wParam);
    return CallWindowProc(g_pageProcedure, window, message, wParam, lParam);
}

class SkinHtmlDialog : public ::testing::Test {
protected:
    // AfxEnableControlContainer must run before Create so the dialog can host the browser control;
    // the page window is looked up only once the first document has completed.
    void SetUp() override
    {
        AfxEnableControlContainer();
        ASSERT_TRUE(m_dialog.Create(kPageDialog));
        ASSERT_TRUE(PumpUntil([&] { return !m_dialog.completed.empty(); }));
        m_page = platform::browser::PageWindowOf(m_dialog.Browser());
        ASSERT_NE(m_page, nullptr);
    }
    // Pumps after DestroyWindow so messages queued for the destroyed dialog are handled before the
    // next test starts.
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        automation::PumpUntilIdle();
    }
    RECT WindowRect() const
    {
        RECT rect {};
        GetWindowRect(m_dialog, &rect);
        return rect;
    }
    // Press at a client point of the dialog (on the page), move, release.
    void Drag(POINT client, POINT by)
    {
        POINT start = client;
        ClientToScreen(m_dialog, &start);
        automation::PressMouse(start);
        // Passes a halfway point before the end: for by = (30, 20) the pointer goes from start to
        // start + (15, 10) to start + (30, 20), all in screen coordinates.
        automation::MoveMouse({ start.x + by.x / 2, start.y + by.y / 2 });
        automation::MoveMouse({ start.x + by.x, start.y + by.y });
        automation::ReleaseMouse({ start.x + by.x, start.y + by.y });
        automation::PumpUntilIdle();
    }

    // Members are built in declaration order: the journal folder must exist before the services
    // process takes its path, and the process before the dialog asks it for a URL.
    testsupport::TempFolder m_journal;
    testsupport::ServicesProcess m_services { TRAVIK_BROWSER_DATA, m_journal.Native() };
    PageDialog m_dialog { m_services.Url("/Pages/GameTools.html") };
    HWND m_page = nullptr;
};

} // namespace

TEST_F(SkinHtmlDialog, ThePageFillsTheBorderlessWindowAtEverySize)
{
    EXPECT_EQ(m_dialog.GetStyle() & WS_CAPTION, 0u);
    EXPECT_NE(platform::browser::PageTextForTesting(m_dialog.Browser()).find("游戏工具推荐"), std::string::npos);
    // After a resize to 500 x 320 the client width must equal the window width, so there is no
    // frame, and the browser must cover exactly that size.
    m_dialog.SetWindowPos(nullptr, 0, 0, 500, 320, SWP_NOMOVE | SWP_NOZORDER);
    automation::PumpUntilIdle();
    RECT client {};
    m_dialog.GetClientRect(&client);
    RECT browser {};
    GetWindowRect(m_dialog.Browser(), &browser);
    EXPECT_EQ(client.right, 500);
    EXPECT_EQ(browser.right - browser.left, 500);
    EXPECT_EQ(browser.bottom - browser.top, 320);
}

TEST_F(SkinHtmlDialog, APressInTheBandOfThePageDragsTheWindowOutsideTheKeptRectangle)
{
    struct Case {
        const char* name;
        int band;
        POINT press;
        bool moves;
    };
    // With a band of 30, a press at (200, 10) lies in the band and right of x = 100, so only the
    // first case may move the window, by the full (30, 20) of the drag.
    const RECT kept { 0, 0, 100, 30 };
    const Case cases[] = {
        { "in the band, outside the kept rectangle", 30, { 200, 10 }, true },
        { "in the band, inside the kept rectangle", 30, { 50, 10 }, false },
        { "below the band", 30, { 200, 40 }, false },
        { "no band", 0, { 200, 5 }, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_dialog.SetBand(test.band, kept);
        // Rectangles are taken per case, since the first case moves the window and later cases
        // start from there.
        const RECT before = WindowRect();
        Drag(test.press, { 30, 20 });
        const RECT after = WindowRect();
        if (test.moves) {
            EXPECT_EQ(after.left - before.left, 30);
            EXPECT_EQ(after.top - before.top, 20);
        } else {
            EXPECT_EQ(after.left, before.left);
            EXPECT_EQ(after.top, before.top);
        }
    }
}

TEST_F(SkinHtmlDialog, TheBrowserKeysAreKeptFromThePage)
{
    g_pageProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(m_page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordPageKeys)));
    struct Case {
        const char* name;
        UINT key;
        bool control;
        BOOL swallow; // the Esc and Enter flags
        bool reachesThePage;
    };
    const Case cases[] = {
        { "F alone", 'F', false, TRUE, true },
        { "Ctrl+F", 'F', true, TRUE, false },
        { "Ctrl+N", 'N', true, TRUE, false },
        { "Ctrl+P", 'P', true, TRUE, false },
        { "F1", VK_F1, false, TRUE, false },
        { "F5", VK_F5, false, TRUE, false },
        { "Down", VK_DOWN, false, TRUE, true },
        { "Esc, swallowed", VK_ESCAPE, false, TRUE, false },
        { "Enter, swallowed", VK_RETURN, false, TRUE, false },
        { "Enter, not swallowed", VK_RETURN, false, FALSE, true },
        // The dialog eats Esc before anything sees it, whatever the flag.
        { "Esc, not swallowed", VK_ESCAPE, false, FALSE, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Both flags get the one value per case; focus returns to the page and the record is
        // emptied before each key.
        m_dialog.SetSwallowFlags(test.swallow, test.swallow);
        SetFocus(m_page);
        g_pageKeys.clear();
        if (test.control)
            automation::PressKey(VK_CONTROL);
        automation::TapKey(test.key);
        if (test.control)
            automation::ReleaseKey(VK_CONTROL);
        automation::PumpUntilIdle();
        // A key counts as reaching the page if any recorded WM_KEYDOWN carries it; the Ctrl press
        // itself is not looked at.
        const bool reached = std::find(g_pageKeys.begin(), g_pageKeys.end(), test.key) != g_pageKeys.end();
        EXPECT_EQ(reached, test.reachesThePage);
    }
    // Neither a refresh nor a new window, and Esc and Enter left the window open.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The short wait gives a late reload or a new window time to post its messages before this
    // final pump.
    automation::PumpUntilIdle();
    EXPECT_EQ(m_dialog.completed.size(), 1u);
    EXPECT_TRUE(m_dialog.IsWindowVisible());
}

TEST_F(SkinHtmlDialog, ARightClickShowsNoMenuAndNothingDropsOnThePage)
{
    int menus = 0;
    // Counts each menu and dismisses it at once, so a menu that did open cannot block the test.
    platform::window::SetMenuWatcher([&](HWND menu) {
        ++menus;
        platform::window::DismissMenu(menu);
    });
    automation::Click(automation::CentreOf(m_page), automation::Button::Right);
    automation::PumpUntilIdle();
    // Cleared before the counter captured by the lambda goes out of scope.
    platform::window::SetMenuWatcher(nullptr);
    EXPECT_EQ(menus, 0);

    // Starts at VARIANT_TRUE so the expectation fails unless the getter writes VARIANT_FALSE.
    VARIANT_BOOL dropTarget = VARIANT_TRUE;
    ASSERT_EQ(m_dialog.App()->get_RegisterAsDropTarget(&dropTarget), S_OK);
    EXPECT_EQ(dropTarget, VARIANT_FALSE);
}
