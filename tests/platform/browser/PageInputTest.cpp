// Mouse and keys in the page: links show the hand, the host sees right
// clicks and keys first, clicks tell the control's parents, wheel and keys
// scroll.

#include "tests/platform/browser/BrowserFixture.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"

using namespace testsupport;
using namespace platform::browser;
namespace automation = platform::window::automation;

namespace {

class PageInput : public BrowserFixture {
protected:
    // ElementRectForTesting gives the element's box in the page window's client coordinates. Its
    // midpoint is turned into screen coordinates, which the automation calls take.
    POINT CentreOf(const std::string& id)
    {
        RECT box {};
        EXPECT_TRUE(ElementRectForTesting(m_control, id, box));
        POINT point { (box.left + box.right) / 2, (box.top + box.bottom) / 2 };
        ClientToScreen(PageWindowOf(m_control), &point);
        return point;
    }
};

// These globals are shared with RecordParentNotify, which has no other way to reach the test. The
// previous window procedure is kept so that every message still reaches it.
std::vector<UINT> g_parentNotices;
WNDPROC g_controlProcedure = nullptr;

LRESULT RecordParentNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The low word of wParam names the event that caused the notice, such as WM_LBUTTONDOWN.
    if (message == WM_PARENTNOTIFY)
        g_parentNotices.push_back(LOWORD(wParam));
    return CallWindowProc(g_controlProcedure, window, message, wParam, lParam);
}

} // namespace

TEST_F(PageInput, LinksShowTheHandAndTextTheArrow)
{
    ASSERT_TRUE(Load(Page("SpecialLink.html")));
    automation::MoveMouse(CentreOf("project"));
    automation::PumpUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    // A point in the page's client area away from the link, where the arrow should show.
    POINT blank { 300, 400 };
    ClientToScreen(PageWindowOf(m_control), &blank);
    automation::MoveMouse(blank);
    automation::PumpUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(PageInput, TheHostDecidesRightClicksAndKeysFirst)
{
    ASSERT_TRUE(Load(Page("Loads.html")));
    automation::Click(automation::CentreOf(m_control), automation::Button::Right);
    automation::PumpUntilIdle();
    EXPECT_TRUE(m_site->Saw("ShowContextMenu"));
    // The control's window must belong to the same thread as the top window.
    EXPECT_EQ(GetWindowThreadProcessId(m_control, nullptr), GetWindowThreadProcessId(m_top, nullptr));

    // F5 refreshes unless the host swallows it.
    automation::Click(automation::CentreOf(m_control));
    automation::PumpUntilIdle();
    // S_OK from TranslateAccelerator means the host took the key, so F5 must not reload. The
    // events are cleared first so that any reload would be counted.
    m_site->acceleratorAnswer = S_OK;
    m_recorder->events.clear();
    automation::TapKey(VK_F5);
    // No event is expected, so there is nothing to wait for and the pump runs for a fixed time
    // instead.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(m_site->Saw("TranslateAccelerator " + std::to_string(VK_F5)));
    EXPECT_EQ(m_recorder->Count("DocumentComplete"), 0u);
    // S_FALSE leaves the key to the control, which reloads the page.
    m_site->acceleratorAnswer = S_FALSE;
    automation::TapKey(VK_F5);
    EXPECT_TRUE(WaitFor(m_recorder, "DocumentComplete " + Page("Loads.html")));
}

TEST_F(PageInput, AClickInThePageTellsTheControlsParentNotify)
{
    ASSERT_TRUE(Load(Page("Loads.html")));
    g_parentNotices.clear();
    // The control's window procedure is swapped for RecordParentNotify for the length of one
    // click. The old one is restored right after, before the checks.
    g_controlProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(m_control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordParentNotify)));
    automation::Click(automation::CentreOf(m_control));
    automation::PumpUntilIdle();
    SetWindowLongPtr(m_control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_controlProcedure));
    // Exactly one notice is expected, for the button going down.
    EXPECT_EQ(g_parentNotices, std::vector<UINT> { WM_LBUTTONDOWN });
    EXPECT_EQ(GetFocus(), PageWindowOf(m_control)) << "keys go to the page";
}

TEST_F(PageInput, WheelAndKeysScrollLongPagesUnlessTheHostSaysNoScrolling)
{
    std::string tall = "<html><body>";
    // Two hundred paragraphs make the page taller than the control, so there is room to scroll.
    for (int i = 0; i < 200; ++i)
        tall += "<p>第 " + std::to_string(i) + " 行</p>";
    testsupport::HttpReply reply;
    reply.body = tall + "</body></html>";
    m_server.Route("/tall.html", reply);
    ASSERT_TRUE(Load(Url("/tall.html")));
    automation::Click(automation::CentreOf(m_control));
    // A wheel turn of -1 scrolls down; End then goes further, and Home returns to the top.
    automation::TurnWheel(automation::CentreOf(m_control), -1);
    automation::PumpUntilIdle();
    const int afterWheel = PageScrollForTesting(m_control);
    EXPECT_GT(afterWheel, 0);
    automation::TapKey(VK_END);
    automation::PumpUntilIdle();
    EXPECT_GT(PageScrollForTesting(m_control), afterWheel);
    automation::TapKey(VK_HOME);
    automation::PumpUntilIdle();
    EXPECT_EQ(PageScrollForTesting(m_control), 0);

    ComPtr<TestSite> fixed;
    // A second control whose site sets DOCHOSTUIFLAG_SCROLL_NO. The site is set before the
    // navigation, so its flags apply to this page.
    HWND still = MakeControl({ 0, 0, 640, 480 }, nullptr, &fixed);
    fixed->hostFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO;
    SetBrowserSite(still, fixed->Unknown());
    ComPtr<EventRecorder> stillRecorder = EventRecorder::Make();
    SetBrowserEventSink(still, stillRecorder.get());
    Navigate(still, Url("/tall.html"));
    ASSERT_TRUE(PumpUntil([&] { return stillRecorder->Count("DocumentComplete") > 0; }));
    automation::Click(automation::CentreOf(still));
    automation::TurnWheel(automation::CentreOf(still), -1);
    automation::PumpUntilIdle();
    // With scrolling off, the wheel must leave the page at the top.
    EXPECT_EQ(PageScrollForTesting(still), 0);
}
