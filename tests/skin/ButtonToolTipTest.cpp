/*
 * Tests for ButtonToolTip, which creates its tooltip window on the first SetText and keeps one
 * tool per button, keyed by the button's handle. The fixture reads the tool's text back with
 * TTM_GETTEXT, and the tests check reuse of the window and tool, that colours set before the
 * window exists are not kept, and that Relay does nothing before a window exists.
 */
#include "skin/controls/ButtonToolTip.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/controls/CommonControls.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

class ButtonToolTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 200, 100 });
        m_button = MakeWindow(WS_CHILD | WS_VISIBLE, { 10, 10, 60, 40 }, m_parent, 3);
    }
    void TearDown() override
    {
        DestroyWindow(m_parent);
        automation::PumpUntilIdle();
    }

    std::string TipText()
    {
        // Pre-filled so that a failed TTM_GETTEXT shows up as a mismatch rather than as an empty
        // string.
        char text[80] = "wrong";
        TOOLINFOA query {};
        query.cbSize = sizeof(query);
        // TTF_IDISHWND makes uId the button's handle, matching a tool registered for the whole
        // button window.
        query.uFlags = TTF_IDISHWND;
        query.hwnd = m_button;
        query.uId = reinterpret_cast<UINT_PTR>(m_button);
        query.lpszText = text;
        SendMessage(m_tip.Window(), TTM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(&query));
        return text;
    }

    HWND m_parent = nullptr;
    HWND m_button = nullptr;
    ButtonToolTip m_tip;
};

} // namespace

TEST_F(ButtonToolTipTest, SecondTextChangesTheOneTool)
{
    // No tooltip window exists until the first SetText.
    EXPECT_EQ(m_tip.Window(), nullptr);
    // The first text is a non-ASCII byte string, to check that it is stored and returned byte for
    // byte.
    m_tip.SetText(m_button, CString("\xCB\xA2\xD0\xC2"));
    HWND window = m_tip.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TipText(), "\xCB\xA2\xD0\xC2");
    m_tip.SetText(m_button, CString("close"));
    // A second SetText for the same button keeps the window and changes its one tool instead of
    // adding another.
    EXPECT_EQ(m_tip.Window(), window);
    EXPECT_EQ(SendMessage(window, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(TipText(), "close");
}

TEST_F(ButtonToolTipTest, ColoursBeforeTheTooltipAreNotKept)
{
    // Called while no tooltip window exists, so the colours have nowhere to go and are dropped.
    m_tip.SetColors(RGB(1, 2, 3), RGB(4, 5, 6));
    m_tip.SetText(m_button, CString("tip"));
    EXPECT_NE(SendMessage(m_tip.Window(), TTM_GETTIPTEXTCOLOR, 0, 0), static_cast<LRESULT>(RGB(1, 2, 3)));
    m_tip.SetColors(RGB(1, 2, 3), RGB(4, 5, 6));
    EXPECT_EQ(SendMessage(m_tip.Window(), TTM_GETTIPTEXTCOLOR, 0, 0), static_cast<LRESULT>(RGB(1, 2, 3)));
    EXPECT_EQ(SendMessage(m_tip.Window(), TTM_GETTIPBKCOLOR, 0, 0), static_cast<LRESULT>(RGB(4, 5, 6)));
}

TEST_F(ButtonToolTipTest, RelayWithoutATooltipDoesNothing)
{
    // Relaying before any SetText must not create the window.
    m_tip.Relay(m_button, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(m_tip.Window(), nullptr);
    m_tip.SetText(m_button, CString("tip"));
    m_tip.Relay(m_button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(IsWindow(m_tip.Window()));
}
