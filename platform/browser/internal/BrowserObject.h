/*
 * Declares the control object behind one control window. It implements IWebBrowser2 for hosts and
 * PageViewHost for the page view, and it fires DWebBrowserEvents2 through a sink. It keeps the
 * site, the history, the load job, the page view and the queued page actions. Work reaches it
 * through the control window's private messages for load completion, queued page actions and page
 * fact queries.
 */
#pragma once

// The control object behind one control window. Internal to the browser
// area: BrowserControl.h is the interface.

#include "platform/browser/BrowserControl.h"
#include "platform/browser/DocHostInterfaces.h"
#include "platform/browser/HtmlDomObjects.h"
#include "platform/browser/internal/page/PageLoadJob.h"
#include "platform/browser/internal/page/PageView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::browser {

// Asks a dispatch for the control object behind it.
extern const IID IID_BrowserObject;

// Private messages of the control window.
constexpr UINT kLoadDoneMessage = WM_USER + 0x7B01;
// Posted to run the page actions that Queue collected.
constexpr UINT kPageActionsMessage = WM_USER + 0x7B02;
// lParam: a `PageFactsQuery` of the sender's (PageFacts.h), filled here.
constexpr UINT kPageFactsMessage = WM_USER + 0x7B03;

struct PageFactsQuery;

// Says how a finished load changes history: New pushes the current page and clears forward, Back
// and Forward move the current page between the lists, and Reload leaves them alone.
enum class HistoryStep { New, Back, Forward, Reload };

class BrowserObject final : public DispatchObject<IWebBrowser2>, public PageViewHost {
public:
    explicit BrowserObject(HWND window);

    HRESULT QueryInterface(REFIID iid, void** object) override;

    // IWebBrowser2
    HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData, VARIANT* headers) override;
    HRESULT GoBack() override;
    HRESULT GoForward() override;
    HRESULT Refresh() override;
    HRESULT Refresh2(VARIANT* level) override;
    HRESULT Stop() override;
    HRESULT get_Application(IDispatch** application) override;
    HRESULT get_Document(IDispatch** document) override;
    HRESULT get_LocationURL(BSTR* url) override;
    HRESULT get_LocationName(BSTR* title) override;
    HRESULT get_Busy(VARIANT_BOOL* busy) override;
    HRESULT get_Silent(VARIANT_BOOL* silent) override;
    HRESULT put_Silent(VARIANT_BOOL silent) override;
    HRESULT get_RegisterAsBrowser(VARIANT_BOOL* value) override;
    HRESULT put_RegisterAsBrowser(VARIANT_BOOL value) override;
    HRESULT get_RegisterAsDropTarget(VARIANT_BOOL* value) override;
    HRESULT put_RegisterAsDropTarget(VARIANT_BOOL value) override;
    HRESULT get_HWND(LONG_PTR* window) override;

    // Hosting.
    void SetSite(IUnknown* site);
    // Replaces the sink; with a null sink no events are sent.
    void SetSink(IDispatch* sink) { m_sink = ComPtr<IDispatch>(sink); }
    HWND Window() const { return m_window; }
    HWND PageWindow() const { return m_page; }
    void AnswerPageFacts(PageFactsQuery& query) const;
    std::string PageText() const { return m_view ? m_view->Text() : std::string(); }
    int ScrollY() const { return m_scrollY; }
    bool ElementRect(const std::string& id, RECT& rect) const;

    // Window procedures (BrowserWindows.cpp).
    LRESULT ControlMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PageMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnWindowDestroyed();

private:
    // Private, so the object is destroyed only by its last Release.
    ~BrowserObject() override;

    // Navigation (BrowserObject.cpp).
    HRESULT Start(const std::string& url, HistoryStep step, bool askHost);
    // Reached with the finished job's id, and ids of older jobs are ignored.
    void OnLoadDone(std::uint64_t id);
    void Show(PageLoad& load, const std::string& url, bool failed);
    void UpdateHistory(HistoryStep step, const std::string& url);
    void FireCommandStates();
    void RunPageActions();
    void OpenNewWindow(const std::string& url);
    ComPtr<IDocHostUIHandler> UiHandler() const;
    ComPtr<IOleCommandTarget> CommandTarget() const;
    // Exec of the command target; true when the host handled it.
    bool ExecForPage(DWORD command, const std::string& text, bool& keepRunning);

    // Events (BrowserEvents.cpp): each returns the cancel flag where the
    // event has one.
    bool FireBeforeNavigate2(const std::string& url, LONG flags);
    bool FireNewWindow2(ComPtr<IDispatch>& window);
    void FireDocumentComplete(IDispatch* frame, const std::string& url);
    void FireCommandStateChange(LONG command, bool enable);
    bool FireNavigateError(IDispatch* frame, const std::string& url, const std::string& targetFrame, LONG status);
    void Fire(DISPID id, std::vector<VARIANT>& arguments);

    // The page window (BrowserWindows.cpp).
    void LayoutPage();
    void PaintPage();
    void PaintControl();
    bool ScrollBarShown() const;
    RECT ScrollBarRect() const;
    RECT ThumbRect() const;
    void ScrollTo(int y);
    void ShowDefaultContextMenu(POINT screen);
    bool HandleKey(WPARAM key);

    // PageViewHost
    void OnFollowLink(const std::string& url, const std::string& target) override;
    void OnScriptNavigate(const std::string& url) override;
    void OnScriptReload() override;
    void OnScriptOpenWindow(const std::string& url) override;
    void OnScriptAlert(const std::string& text) override;
    bool OnScriptError(const ScriptError& error) override;
    IDispatch* PageExternal() override;
    void OnPageCursor(const std::string& cursor) override;

    // A request from the page, held until kPageActionsMessage runs it; text is the URL or the
    // script.
    struct PageAction {
        enum class Kind { Navigate, Reload, NewWindow, Script } kind;
        std::string text;
    };
    void Queue(PageAction action);

    HWND m_window;
    HWND m_page = nullptr;
    // Checked after each outgoing call; once it is set, navigation is refused and events stop.
    bool m_destroyed = false;

    ComPtr<IUnknown> m_site;
    ComPtr<IDispatch> m_sink;
    // The DOCHOSTUIINFO flags of the current site, or 0 without one.
    DWORD m_hostFlags = 0;
    // When set, alerts and script errors that the host does not handle show no message box.
    VARIANT_BOOL m_silent = VARIANT_FALSE;
    VARIANT_BOOL m_registerAsBrowser = VARIANT_FALSE;
    VARIANT_BOOL m_registerAsDropTarget = VARIANT_TRUE;

    // The URL requested for the page shown, empty before the first load.
    std::string m_current;
    std::vector<std::string> m_back;
    std::vector<std::string> m_forward;
    // The back and forward states last reported through CommandStateChange.
    bool m_backShown = false;
    bool m_forwardShown = false;

    // The load in progress; whether it is non-null is what get_Busy reports.
    std::unique_ptr<PageLoadJob> m_job;
    // The history step applied when m_job finishes.
    HistoryStep m_jobStep = HistoryStep::New;
    // The next job id, which starts at 1 and only grows.
    std::uint64_t m_nextJob = 1;
    // Null until the first load finishes.
    std::unique_ptr<PageView> m_view;
    std::vector<PageAction> m_actions;

    // The page's vertical scroll offset, reset to 0 for each new page.
    int m_scrollY = 0;
    // Set while the page's cursor is "pointer".
    bool m_overLink = false;
    bool m_trackingLeave = false;
    bool m_draggingThumb = false;
    int m_dragOffset = 0;
};

} // namespace platform::browser
