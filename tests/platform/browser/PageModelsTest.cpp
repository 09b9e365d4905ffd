// The control against the box's page models: each page gives the events
// a host sees, in order and with their arguments, and shows what it should.

#include "tests/platform/browser/BrowserFixture.h"

#include "platform/window/automation/Automation.h"

#include <fstream>
#include <functional>
#include <sstream>

using namespace testsupport;
using namespace platform::browser;

namespace {

class PageModels : public BrowserFixture {
protected:
    // The box's pages served by the in-process server too, so that the
    // requests can be counted.
    void ServeBoxPagesInProcess()
    {
        // Requests the routes do not match fall back to files under the data folder. The query is
        // cut off before the path is joined, and a file that will not open or a path containing ..
        // gives 404.
        m_server.Fallback([](const testsupport::HttpRequest& request) {
            const std::string path = request.path.substr(0, request.path.find('?'));
            std::ifstream in(std::string(TRAVIK_BROWSER_DATA) + path, std::ios::binary);
            if (!in || path.find("..") != std::string::npos)
                return testsupport::HttpReply::Status(404, "Not Found");
            std::ostringstream bytes;
            bytes << in.rdbuf();
            testsupport::HttpReply reply;
            reply.body = bytes.str();
            return reply;
        });
    }
};

} // namespace

TEST_F(PageModels, EachPageGivesItsEventsInOrder)
{
    // One page, the events it must give, and optional further checks.
    struct Case {
        const char* name;
        const char* page;
        // The lines the recorder must hold, in this order, %s standing for
        // the pages' folder address.
        std::vector<std::string> events;
        // Runs after the event comparison; it is left null where the events say all there is.
        std::function<void(PageModels&)> check;
    };
    // The Frames case fixes the order for frames: the missing frame's error and the loaded frame's
    // completion both come before the document's own DocumentComplete.
    const Case cases[] = {
        { "a page that loads", "Loads.html", { "BeforeNavigate2 %sLoads.html", "DocumentComplete %sLoads.html" },
            [](PageModels& t) {
                EXPECT_NE(t.Text().find("这个网页能打开"), std::string::npos);
                BSTR title = nullptr;
                t.m_browser->get_LocationName(&title);
                EXPECT_EQ(BstrToUtf8(title), "能打开的网页");
                SysFreeString(title);
            } },
        { "a page that is not there", "Missing.html", { "BeforeNavigate2 %sMissing.html", "NavigateError %sMissing.html 404" },
            [](PageModels& t) {
                EXPECT_EQ(t.m_recorder->Count("DocumentComplete"), 0u);
                EXPECT_NE(t.Text().find("无法显示网页"), std::string::npos);
            } },
        { "a script that throws", "Throws.html", { "BeforeNavigate2 %sThrows.html", "DocumentComplete %sThrows.html" },
            [](PageModels& t) {
                EXPECT_TRUE(t.m_site->Saw("Exec 40 ReferenceError: identifier 'missingFunction' undefined (line 1)"))
                    << ::testing::PrintToString(t.m_site->calls);
                EXPECT_NE(t.Text().find("脚本继续运行"), std::string::npos) << "later scripts still run";
            } },
        { "a script that calls window.external", "External.html",
            { "BeforeNavigate2 %sExternal.html", "DocumentComplete %sExternal.html" },
            [](PageModels& t) {
                // Exactly one call reaches the external object, and the site is asked for that
                // object through GetExternal.
                EXPECT_EQ(t.m_external->calls, std::vector<std::string> { "GetToolState 12" });
                EXPECT_TRUE(t.m_site->Saw("GetExternal"));
                EXPECT_NE(t.Text().find("state=4"), std::string::npos);
            } },
        { "a GBK page with Chinese text and a PNG", "Gbk.html", { "BeforeNavigate2 %sGbk.html", "DocumentComplete %sGbk.html" },
            [](PageModels& t) {
                EXPECT_NE(t.Text().find("这是一张用国标码写的网页"), std::string::npos);
                RECT image {};
                EXPECT_TRUE(ElementRectForTesting(t.m_control, "headline", image));
            } },
        { "messages with and without \" ActiveX \"", "Message.html", { "BeforeNavigate2 %sMessage.html", "DocumentComplete %sMessage.html" },
            [](PageModels& t) {
                // Both messages reach the host in page order, one with ActiveX in it and one
                // without.
                const std::vector<std::string> expected { "Exec 41 需要安装 ActiveX 控件", "Exec 41 一条普通的消息" };
                std::vector<std::string> messages;
                for (const std::string& call : t.m_site->calls) {
                    if (call.rfind("Exec 41", 0) == 0)
                        messages.push_back(call);
                }
                EXPECT_EQ(messages, expected);
            } },
        { "frames: one loads, one fails", "Frames.html",
            { "BeforeNavigate2 %sFrames.html", "NavigateError frame %sMissingFrame.html 404", "DocumentComplete frame %sLoads.html",
                "DocumentComplete %sFrames.html" },
            nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder, site and external object are shared by all cases, so each is cleared
        // before the load to leave only this page's lines.
        m_recorder->events.clear();
        m_site->calls.clear();
        m_external->calls.clear();
        ASSERT_TRUE(Load(Page(c.page)));
        std::vector<std::string> expected;
        // Only the first %s in a line is replaced, with Page(""), the pages' folder address; each
        // expected line holds at most one.
        for (std::string line : c.events) {
            const size_t at = line.find("%s");
            if (at != std::string::npos)
                line.replace(at, 2, Page(""));
            expected.push_back(line);
        }
        std::vector<std::string> seen;
        // CommandStateChange lines are dropped because they depend on the history built up by
        // earlier cases, not on the page.
        for (const std::string& line : m_recorder->events) {
            if (line.rfind("CommandStateChange", 0) != 0)
                seen.push_back(line);
        }
        EXPECT_EQ(seen, expected);
        if (c.check)
            c.check(*this);
    }
}

TEST_F(PageModels, APageThatNeverAnswersIsLeftForTheNextNavigation)
{
    // Silent.html never answers, so after 200 ms only BeforeNavigate2 is recorded and the control
    // reports itself busy.
    Navigate(Page("Silent.html"));
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(m_recorder->events, std::vector<std::string> { "BeforeNavigate2 " + Page("Silent.html") });
    VARIANT_BOOL busy = VARIANT_FALSE;
    m_browser->get_Busy(&busy);
    EXPECT_TRUE(busy);
    // Starting the next navigation abandons the silent one without a NavigateError for it.
    ASSERT_TRUE(Load(Page("Loads.html")));
    EXPECT_EQ(m_recorder->Count("NavigateError"), 0u);
    EXPECT_TRUE(m_recorder->Saw("DocumentComplete " + Page("Loads.html")));
}

TEST_F(PageModels, APageThatNeverAnswersTimesOut)
{
    // With a 150 ms fetch timeout the silent page ends in a NavigateError whose code is
    // INET_E_CONNECTION_TIMEOUT, written as a decimal number.
    SetFetchTimeout(std::chrono::milliseconds(150));
    ASSERT_TRUE(Load(Page("Silent.html")));
    EXPECT_TRUE(m_recorder->Saw("NavigateError " + Page("Silent.html") + " " + std::to_string(INET_E_CONNECTION_TIMEOUT)));
}

TEST_F(PageModels, AWindowThePageOpensGoesToTheControlTheHostHandsBack)
{
    ComPtr<EventRecorder> popupRecorder;
    // The popup control's recorder cancels every navigation, so the popup records BeforeNavigate2
    // but fetches nothing.
    HWND popup = MakeControl({ 0, 0, 20, 10 }, &popupRecorder);
    popupRecorder->cancelNavigation = [](const std::string&) { return true; };
    ComPtr<IDispatch> popupApplication;
    BrowserOf(popup)->get_Application(popupApplication.out());
    // The main recorder answers NewWindow2 with the popup's Application object, so the new
    // window's navigation arrives at the popup control.
    m_recorder->newWindow = popupApplication;

    ASSERT_TRUE(Load(Page("OpensWindow.html")));
    ASSERT_TRUE(WaitFor(popupRecorder, "BeforeNavigate2 " + Page("Popup.html?from=script")));
    // The opener records NewWindow2 after its own DocumentComplete, with no further navigation of
    // its own.
    EXPECT_EQ(m_recorder->events, (std::vector<std::string> { "BeforeNavigate2 " + Page("OpensWindow.html"),
                                      "DocumentComplete " + Page("OpensWindow.html"), "NewWindow2" }));

    // A link with a target opens a window too; the page itself stays.
    popupRecorder->events.clear();
    ASSERT_TRUE(ClickElement("link"));
    ASSERT_TRUE(WaitFor(popupRecorder, "BeforeNavigate2 " + Page("Popup.html")));
    // A second NewWindow2 while BeforeNavigate2 still counts one shows that the main control did
    // not navigate away.
    EXPECT_EQ(m_recorder->Count("NewWindow2"), 2u);
    EXPECT_EQ(m_recorder->Count("BeforeNavigate2"), 1u);
}

TEST_F(PageModels, ALinkIsFollowedThroughBeforeNavigate2AndACancelStopsIt)
{
    // Cancels only addresses ending in .project; the size check comes first because the comparison
    // needs eight characters. For example, Start%7C42%7C7.project is cancelled.
    m_recorder->cancelNavigation = [](const std::string& url) { return url.size() > 8 && url.compare(url.size() - 8, 8, ".project") == 0; };
    // Served in-process, so that the requests can be counted.
    ServeBoxPagesInProcess();
    ASSERT_TRUE(Load(Url("/Pages/SpecialLink.html")));
    // Counting the requests before the click lets the check below show that nothing was fetched.
    // The 50 ms pump gives a late fetch time to appear.
    const size_t requests = m_server.RequestCount();
    ASSERT_TRUE(ClickElement("project"));
    ASSERT_TRUE(WaitFor(m_recorder, "BeforeNavigate2 " + Url("/Pages/Start%7C42%7C7.project")));
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(m_server.RequestCount(), requests) << "a cancelled navigation fetches nothing";
    EXPECT_NE(Text().find("启动工具"), std::string::npos) << "the page stays";
}

TEST_F(PageModels, HistoryEnablesBackAndForwardAndRefreshReloads)
{
    ServeBoxPagesInProcess();
    // Shadows the fixture's Page so that every page comes through the in-process server, whose
    // requests are counted.
    auto Page = [this](const std::string& name) { return Url("/Pages/" + name); };
    ASSERT_TRUE(Load(Page("Loads.html")));
    ASSERT_TRUE(Load(Page("GameTools.html")));
    // The first load changes no command state; the second adds one CommandStateChange between its
    // BeforeNavigate2 and its DocumentComplete.
    EXPECT_EQ(m_recorder->events, (std::vector<std::string> { "BeforeNavigate2 " + Page("Loads.html"),
                                      "DocumentComplete " + Page("Loads.html"), "BeforeNavigate2 " + Page("GameTools.html"),
                                      "CommandStateChange 2 1", "DocumentComplete " + Page("GameTools.html") }));
    m_recorder->events.clear();
    m_browser->GoBack();
    ASSERT_TRUE(WaitFor(m_recorder, "DocumentComplete " + Page("Loads.html")));
    // Going back and going forward each give two CommandStateChange lines after BeforeNavigate2,
    // with their second arguments swapped between the two directions.
    EXPECT_EQ(m_recorder->events, (std::vector<std::string> { "BeforeNavigate2 " + Page("Loads.html"), "CommandStateChange 1 1",
                                      "CommandStateChange 2 0", "DocumentComplete " + Page("Loads.html") }));
    m_recorder->events.clear();
    m_browser->GoForward();
    ASSERT_TRUE(WaitFor(m_recorder, "DocumentComplete " + Page("GameTools.html")));
    EXPECT_EQ(m_recorder->events, (std::vector<std::string> { "BeforeNavigate2 " + Page("GameTools.html"),
                                      "CommandStateChange 1 0", "CommandStateChange 2 1", "DocumentComplete " + Page("GameTools.html") }));
    m_recorder->events.clear();
    const size_t requests = m_server.RequestCount();
    // REFRESH_COMPLETELY reloads without BeforeNavigate2 or command changes, yet the request count
    // grows, so the page was fetched again.
    VARIANT level;
    VariantInit(&level);
    level.vt = VT_I4;
    level.lVal = REFRESH_COMPLETELY;
    m_browser->Refresh2(&level);
    ASSERT_TRUE(WaitFor(m_recorder, "DocumentComplete " + Page("GameTools.html")));
    EXPECT_EQ(m_recorder->events, std::vector<std::string> { "DocumentComplete " + Page("GameTools.html") });
    EXPECT_GT(m_server.RequestCount(), requests);
    // After going forward the history has nothing later, so GoForward fails with E_FAIL.
    EXPECT_EQ(m_browser->GoForward(), E_FAIL) << "nothing ahead";
}

TEST_F(PageModels, OnlyLoopbackAndResourceAddressesAreFetched)
{
    ASSERT_TRUE(Load("http://192.0.2.1/Pages/Loads.html"));
    EXPECT_TRUE(m_recorder->Saw("NavigateError http://192.0.2.1/Pages/Loads.html " + std::to_string(INET_E_INVALID_URL)));
    ASSERT_TRUE(Load("http://localhost:" + std::to_string(m_services.Port()) + "/Pages/Loads.html"));
    EXPECT_TRUE(m_recorder->Saw("DocumentComplete http://localhost:" + std::to_string(m_services.Port()) + "/Pages/Loads.html"));
}

