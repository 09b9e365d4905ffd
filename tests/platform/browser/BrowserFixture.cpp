/*
 * Implements the browser test fixture. SetUp creates a visible top-level popup, the page-script
 * object and the main control with its own recorder and site, and TearDown drops the browser,
 * destroys the window and handles the pending messages. Load and WaitFor pump the queue until the
 * recorder shows the expected line, and ClickElement clicks an element through automation.
 */
#include "tests/platform/browser/BrowserFixture.h"

#include "platform/base/Utf.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"

namespace testsupport {

namespace automation = platform::window::automation;
using namespace platform::browser;

namespace {

LRESULT TopProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(window, message, wParam, lParam);
}

const char* TopClass()
{
    // The static's initializer registers the class once per process, and later calls only return
    // the name.
    static const char* name = [] {
        WNDCLASS info {};
        info.lpfnWndProc = TopProcedure;
        info.lpszClassName = "BrowserTestTop";
        RegisterClass(&info);
        return "BrowserTestTop";
    }();
    return name;
}

} // namespace

void BrowserFixture::SetUp()
{
    m_top = CreateWindowEx(0, TopClass(), "browser test", WS_POPUP | WS_VISIBLE, 40, 40, 640, 480, nullptr, nullptr,
        nullptr, nullptr);
    // Must exist before MakeControl, which hands it to the new site as its external object.
    m_external = TestExternal::Make();
    m_control = MakeControl({ 0, 0, 640, 480 }, &m_recorder, &m_site);
    m_browser = BrowserOf(m_control);
}

void BrowserFixture::TearDown()
{
    m_browser = ComPtr<IWebBrowser2>();
    DestroyWindow(m_top);
    // Handles the messages caused by destroying the window inside this test rather than the next
    // one.
    automation::PumpUntilIdle();
    // Restores the default fetch time-out in case a test shortened it.
    SetFetchTimeout(std::chrono::seconds(30));
}

HWND BrowserFixture::MakeControl(RECT rect, ComPtr<EventRecorder>* recorder, ComPtr<TestSite>* site)
{
    HWND control = CreateBrowserWindow(m_top, rect, 100, WS_VISIBLE);
    // The site and the recorder are each optional and are created only when the caller gives a
    // place to keep them.
    if (site != nullptr) {
        *site = TestSite::Make();
        (*site)->external = ComPtr<IDispatch>(m_external.get());
        SetBrowserSite(control, (*site)->Unknown());
    }
    if (recorder != nullptr) {
        *recorder = EventRecorder::Make();
        ComPtr<IDispatch> application;
        // The top-level dispatch is kept so the recorder can tell events from the page apart from
        // events from frames.
        BrowserOf(control)->get_Application(application.out());
        (*recorder)->application = application.get();
        SetBrowserEventSink(control, recorder->get());
    }
    return control;
}

void BrowserFixture::Navigate(HWND control, const std::string& url)
{
    Bstr address(platform::utf::DecodeUtf8(url));
    BrowserOf(control)->Navigate(address.get(), nullptr, nullptr, nullptr, nullptr);
}

void BrowserFixture::Navigate(const std::string& url)
{
    Navigate(m_control, url);
}

bool BrowserFixture::Load(const std::string& url)
{
    // Counting both kinds before navigating keeps earlier pages' lines from ending the wait. For
    // example, with 2 counted before, the wait ends when the count reaches 3.
    const size_t before = m_recorder->Count("DocumentComplete ") + m_recorder->Count("NavigateError ");
    Navigate(url);
    return PumpUntil([&] { return m_recorder->Count("DocumentComplete ") + m_recorder->Count("NavigateError ") > before; });
}

bool BrowserFixture::WaitFor(const ComPtr<EventRecorder>& recorder, const std::string& line)
{
    return PumpUntil([&] { return recorder->Saw(line); });
}

bool BrowserFixture::ClickElement(const std::string& id)
{
    RECT box {};
    if (!ElementRectForTesting(m_control, id, box))
        return false;
    // The centre of the element's box is in the page window's client coordinates, so it is
    // converted to screen coordinates for the click.
    POINT point { (box.left + box.right) / 2, (box.top + box.bottom) / 2 };
    ClientToScreen(PageWindowOf(m_control), &point);
    automation::Click(point);
    automation::PumpUntilIdle();
    return true;
}

} // namespace testsupport
