// The browser host site in a framework dialog: the control gets it from the
// container manager, pages find the page-script object, messages and
// script errors are filtered, and the control's events reach the dialog's
// event-sink map.

#include "webpanel/CustomControlSite.h"
#include "webpanel/ExternalDispatch.h"
#include "webpanel/SpecialLinks.h"
#include "platform/inet/SearchPost.h"

#include "platform/base/CodePage.h"
#include "platform/base/Utf.h"
#include "platform/browser/BrowserControl.h"
#include "platform/browser/HtmlDomObjects.h"
#include "platform/framework/app/AfxModuleState.h"
#include "platform/framework/browser/CWebBrowser2.h"
#include "platform/framework/browser/EventSinkMap.h"
#include "platform/framework/dialogs/CDialog.h"
#include "platform/framework/dialogs/DataExchange.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/dialogs/MessageBox.h"
#include "tests/platform/browser/BrowserTestSupport.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/services/ServicesProcess.h"

#include <gtest/gtest.h>

#include <chrono>

namespace automation = platform::window::automation;
using testsupport::PumpUntil;
using platform::browser::ComPtr;

namespace {

// A dialog from template 300 whose control 100 is bound to the browser wrapper by data exchange.
// It logs every routed event as a line of text.
class HostDialog : public CDialog {
public:
    HostDialog()
        : CDialog(300)
    {
    }

    std::vector<std::string> events;
    // When set, every BeforeNavigate2 answers with a cancel.
    bool cancelAll = false;

    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, 100, m_browser); }
    CWebBrowser2& Browser() { return m_browser; }

    void OnBeforeNavigate2(LPDISPATCH, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* cancel)
    {
        events.push_back("BeforeNavigate2 " + std::string(CString(url->bstrVal)));
        *cancel = cancelAll;
    }
    void OnDocumentComplete(LPDISPATCH, VARIANT* url) { events.push_back("DocumentComplete " + std::string(CString(url->bstrVal))); }
    void OnCommandStateChange(long command, BOOL enable) { events.push_back("CommandStateChange " + std::to_string(command) + " " + std::to_string(enable)); }

private:
    CWebBrowser2 m_browser;

    DECLARE_EVENTSINK_MAP()
};

// Routes three of control 100's events to the handlers below, and only these reach the events
// list.
BEGIN_EVENTSINK_MAP(HostDialog, CDialog)
    ON_EVENT(HostDialog, 100, 250, &HostDialog::OnBeforeNavigate2)
    ON_EVENT(HostDialog, 100, 259, &HostDialog::OnDocumentComplete)
    ON_EVENT(HostDialog, 100, 105, &HostDialog::OnCommandStateChange)
END_EVENTSINK_MAP()

std::vector<LPARAM> g_asked;

// The window procedure of the test's host window. A tool-state query records its lParam and
// answers 5 for 12 and 0 otherwise. Every other message goes to the default procedure.
LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP + 6 && wParam == NotifyGetToolState) {
        g_asked.push_back(lParam);
        return lParam == 12 ? 5 : 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class HostSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS info {};
        info.lpfnWndProc = HostProcedure;
        info.lpszClassName = "HostSiteTestHost";
        RegisterClass(&info);
        m_hostWindow = CreateWindowEx(0, "HostSiteTestHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        m_host.window = m_hostWindow;
        m_host.message = WM_APP + 6;
        // The page-script object and the container manager are set before Create, so the control
        // that Create builds is hosted through them.
        CCustomControlSite::SetExternalDispatch(&m_external);
        AfxEnableControlContainer(&m_manager);
        ASSERT_TRUE(m_dialog.Create(300));
        // Cleared after Create, so only queries from loaded pages are counted.
        g_asked.clear();
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        DestroyWindow(m_hostWindow);
        automation::PumpUntilIdle();
        // The static dispatch is cleared last, after both windows are destroyed and their pending
        // messages are pumped.
        CCustomControlSite::SetExternalDispatch(nullptr);
    }
    bool Load(const std::string& page)
    {
        // Only DocumentComplete lines logged after this index count, so a completion from an
        // earlier page can't end the wait early.
        const size_t before = m_dialog.events.size();
        m_dialog.Browser().Navigate(m_services.Url("/Pages/" + page).c_str(), nullptr, nullptr, nullptr, nullptr);
        return PumpUntil([&] {
            for (size_t i = before; i < m_dialog.events.size(); ++i) {
                if (m_dialog.events[i].rfind("DocumentComplete", 0) == 0)
                    return true;
            }
            return false;
        });
    }
    std::string Text() { return platform::browser::PageTextForTesting(m_dialog.Browser().GetSafeHwnd()); }

    testsupport::TempFolder m_journal;
    // Members are built in declaration order. m_journal exists before the services process takes
    // its path, and m_host exists before m_external takes it by reference.
    testsupport::ServicesProcess m_services { TRAVIK_BROWSER_DATA, m_journal.Native() };
    HostNotification m_host;
    CExternalDispatch m_external { m_host };
    CWendlowOccManager m_manager;
    HostDialog m_dialog;
    HWND m_hostWindow = nullptr;
};

} // namespace

TEST_F(HostSite, PagesAskTheHostForToolStatesThroughTheSite)
{
    // External.html asks the host about tool 12 through the page-script object, and the host's
    // answer of 5 appears in the page text.
    ASSERT_TRUE(Load("External.html"));
    EXPECT_EQ(g_asked, std::vector<LPARAM> { 12 });
    EXPECT_NE(Text().find("state=5"), std::string::npos) << Text();
    // The first routed event is the BeforeNavigate2 of the page itself.
    EXPECT_EQ(m_dialog.events.front(), "BeforeNavigate2 " + m_services.Url("/Pages/External.html"));
}

TEST_F(HostSite, ActiveXMessagesAndScriptErrorsAreNeverShown)
{
    std::vector<std::string> shown;
    // Each message box is recorded and answered with OK, so the page isn't left waiting.
    platform::window::SetMessageBoxWatcher([&](HWND box) {
        shown.push_back(platform::window::MessageBoxText(box));
        platform::window::AnswerMessageBox(box, IDOK);
    });
    ASSERT_TRUE(Load("Message.html"));
    ASSERT_TRUE(Load("Throws.html"));
    platform::window::SetMessageBoxWatcher(nullptr);
    // Only the page's ordinary message appears as a box. The script error from Throws.html shows
    // none, and the page text shows that the script went on.
    EXPECT_EQ(shown, std::vector<std::string> { std::string(GBK("一条普通的消息")) });
    EXPECT_NE(Text().find("脚本继续运行"), std::string::npos);
}

TEST_F(HostSite, ACancelFromTheEventSinkMapStopsTheNavigation)
{
    ASSERT_TRUE(Load("Loads.html"));
    m_dialog.cancelAll = true;
    m_dialog.events.clear();
    m_dialog.Browser().Navigate(m_services.Url("/Pages/GameTools.html").c_str(), nullptr, nullptr, nullptr, nullptr);
    // No DocumentComplete comes after a cancel, so the test pumps for a fixed 50 ms instead.
    testsupport::PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(m_dialog.events, std::vector<std::string> { "BeforeNavigate2 " + m_services.Url("/Pages/GameTools.html") });
    // The text of Loads.html is still shown, so the cancelled page never replaced it.
    EXPECT_NE(Text().find("这个网页能打开"), std::string::npos);
}

TEST(ExternalDispatch, NamesAndCallsFollowTheDispatchRules)
{
    HostNotification nobody;
    CExternalDispatch external(nobody);
    OLECHAR exact[] = u"GetToolState";
    OLECHAR other[] = u"gettoolstate";
    LPOLESTR names[] = { exact, other };
    DISPID ids[2] = { 0, 0 };
    // Names compare with their case. The exact name gets DISPID 1, the other gets DISPID_UNKNOWN,
    // and one unknown name fails the whole call.
    EXPECT_EQ(external.GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);

    struct Case {
        const char* name;
        DISPID id;
        WORD flags;
        std::vector<VARIANT> arguments;
        HRESULT result;
        VARTYPE type;
        LONG value;
    };
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_R8;
    number.dblVal = 12.0;
    VARIANT word;
    VariantInit(&word);
    word.vt = VT_BSTR;
    word.bstrVal = SysAllocString(u"twelve");
    const Case cases[] = {
        { "a DISPID past 6 does nothing", 7, DISPATCH_METHOD, { number }, S_OK, VT_EMPTY, 0 },
        { "a property read gives 1", 3, DISPATCH_PROPERTYGET, {}, S_OK, VT_BOOL, 1 },
        { "a call without an argument", 1, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT, VT_EMPTY, 0 },
        { "an argument that is no number", 1, DISPATCH_METHOD, { word }, DISP_E_TYPEMISMATCH, VT_EMPTY, 0 },
        { "a call with both flags gives the host's answer (none: 0)", 1, DISPATCH_METHOD | DISPATCH_PROPERTYGET, { number }, S_OK, VT_INT, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied because DISPPARAMS needs a mutable array. Copies of a VARIANT are byte copies, so
        // the BSTR stays owned by word and is freed once at the end.
        std::vector<VARIANT> arguments = c.arguments;
        DISPPARAMS parameters { arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0 };
        VARIANT result;
        VariantInit(&result);
        // Null exception and argument-error pointers are passed, so a failure shows only in the
        // HRESULT.
        EXPECT_EQ(external.Invoke(c.id, IID_NULL, 0, c.flags, &parameters, &result, nullptr, nullptr), c.result);
        EXPECT_EQ(result.vt, c.type);
        // Empty results carry no value to compare.
        if (c.type != VT_EMPTY) {
            EXPECT_EQ(result.lVal, c.value);
        }
    }
    VariantClear(&word);
}

TEST(CustomControlSite, WithoutAPageScriptObjectGetExternalSaysSo)
{
    CWendlowOccManager manager;
    // A null control gives no site.
    EXPECT_EQ(manager.CreateSite(nullptr), nullptr);
    CCustomControlSite::SetExternalDispatch(nullptr);
    COleControlContainer* none = nullptr;
    COleControlSite* site = new CCustomControlSite(none);
    ComPtr<IDocHostUIHandler> handler = platform::browser::QueryAs<IDocHostUIHandler>(site->GetControllingUnknown(), IID_IDocHostUIHandler);
    ASSERT_TRUE(handler);
    // The dispatch was cleared above, so GetExternal fails. The out pointer is preset to a
    // non-null value to show that the failure also clears it.
    IDispatch* external = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(handler->GetExternal(&external), E_NOTIMPL);
    EXPECT_EQ(external, nullptr);
    DOCHOSTUIINFO info {};
    handler->GetHostInfo(&info);
    // Passing 0 to SetSiteScrollBarOption changes the flags GetHostInfo reports. The option is set
    // back to 1 before the test ends.
    EXPECT_EQ(info.dwFlags, 0x4004u);
    SetSiteScrollBarOption(0);
    handler->GetHostInfo(&info);
    EXPECT_EQ(info.dwFlags, 0x400Cu);
    SetSiteScrollBarOption(1);
    EXPECT_FALSE(platform::browser::QueryAs<IDispatch>(site->GetControllingUnknown(), IID_IDispatch)) << "only the mapped interfaces";
    // The handler is released before the site's own reference, so no interface of the site is
    // still held when the site goes.
    handler = ComPtr<IDocHostUIHandler>();
    site->ExternalRelease();
}

TEST(SearchPost, TheSearchServiceAnswersTheQueryWithItsResultAddress)
{
    testsupport::TempFolder journal;
    testsupport::ServicesProcess services(TRAVIK_BROWSER_DATA, journal.Native());
    // The services process listens on a port of its own, and the server is given as host and port.
    const CString server(("127.0.0.1:" + std::to_string(services.Port())).c_str());
    std::string reply;
    ASSERT_TRUE(platform::PostSearchForm(server, "/Interfaces/Search.aspx", SearchBody(GBK("按键 a&b")), reply));
    const auto url = SearchResultUrl(reply);
    ASSERT_TRUE(url) << reply;
    // The reply names the result page with the query percent-escaped in its address, while the
    // journal keeps the query as posted.
    EXPECT_EQ(std::string(*url), services.Url("/Pages/Search.html?word=%E6%8C%89%E9%94%AE%20a%26b"));
    EXPECT_EQ(services.JournalLines("Search"), std::vector<std::string> { "按键 a&b" });
    // Nothing listens on port 1, so the post fails.
    EXPECT_FALSE(platform::PostSearchForm("127.0.0.1:1", "/Interfaces/Search.aspx", "word=x", reply)) << "no server";
}
