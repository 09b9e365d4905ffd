// The browser panel's commands, browser events, tabs and search.

#include "webpanel/WendlowDlg.h"

#include "platform/base/Lock.h"
#include "platform/browser/WebBrowserInterfaces.h"
#include "platform/files/ProfileApi.h"
#include "platform/framework/gdi/CDC.h"
#include "platform/gfx/Gdi.h"
#include "platform/inet/SearchPost.h"
#include "platform/kernel/ShellExecute.h"
#include "platform/window/core/WindowPlacement.h"
#include "webpanel/RuvivoduviData.h"
#include "webpanel/SpecialLinks.h"
#include "webpanel/WendlowLibrary.h"

#include <cstring>

// Moves search results from the search workers to the panel's thread: a worker appends under the
// lock and posts WM_SEARCH_RESULT, and OnSearchResult takes the oldest entry.
struct CWendlowDlg::SearchMailbox {
    platform::Lock lock;
    std::vector<CString> results GUARDED_BY(lock);
};

namespace {

// One-shot timer: OnTimer kills it when it first fires, and OnDestroy kills it in case it never
// fired.
constexpr UINT_PTR kFirstPageTimer = 1;

// The built-in pages of the web-games and video tabs, on the host of the
// box's pages.
CString BuiltInPage(int tab)
{
    CString host = WendlowGameToolUrl();
    const int start = host.Find("://");
    const int end = start < 0 ? -1 : host.Find('/', start + 3);
    host = end < 0 ? host : host.Left(end);
    return host + (tab == 2 ? "/ExternalInterface/EmbedPage/travik/index.shtml" : "/ext/travik.html");
}

// Only web addresses go to the shell.
void OpenInShell(const CString& url, int show)
{
    CString lower = url;
    lower.MakeLower();
    if (lower.Left(7) == "http://" || lower.Left(8) == "https://")
        ShellExecute(nullptr, "open", url, nullptr, nullptr, show);
}

// A format with exactly one integer conversion (and "%%" otherwise).
bool IsToolFormat(const CString& format)
{
    // Guards url.Format, which gets exactly one int. "id=%d" and "%05u" pass, and "%%" is skipped
    // as a literal. "%s", "%ld", "%.3d", a trailing '%' and "%d%d" all fail, so such formats
    // become the URL verbatim.
    int conversions = 0;
    for (int i = 0; i < format.GetLength(); ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.GetLength() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < format.GetLength() && std::strchr("-+ #0123456789", format[j]) != nullptr)
            ++j;
        if (j >= format.GetLength() || std::strchr("diu", format[j]) == nullptr)
            return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

void Navigate(CWebBrowser2& browser, const CString& url, LONG flags = 0)
{
    // With zero flags no Flags argument is passed; otherwise the flags go in a VT_I4 variant.
    if (flags == 0) {
        browser.Navigate(url, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = flags;
    browser.Navigate(url, &value, nullptr, nullptr, nullptr);
}

} // namespace

void CWendlowDlg::OnGoForward()
{
    m_browser.GoForward();
}

void CWendlowDlg::OnGoBack()
{
    m_browser.GoBack();
}

void CWendlowDlg::OnRefresh()
{
    // Refresh is ignored until OnDocumentComplete has reported a finished document.
    if (!m_bDocumentCompleted)
        return;
    VARIANT level;
    VariantInit(&level);
    level.vt = VT_I4;
    level.lVal = REFRESH_COMPLETELY;
    m_browser.Refresh2(&level);
}

void CWendlowDlg::OpenTab(int index)
{
    // index is 1-based: its enabled flag is m_tabEnabled[index - 1] and its settings are
    // m_tabs[index]. An enabled tab marked for a new window goes to the shell, and the panel's
    // page stays as it is.
    if (m_tabEnabled[index - 1]) {
        const WebTabInfo& tab = m_tabs[index];
        if (tab.openInNewWindow)
            OpenInShell(tab.Url, SW_HIDE);
        else
            Navigate(m_browser, tab.Url);
        return;
    }
    // A disabled tab falls back to a built-in page. Tab 4 has none, so it then does nothing.
    if (index == 1)
        Navigate(m_browser, WendlowGameToolUrl());
    else if (index == 2 || index == 3)
        Navigate(m_browser, BuiltInPage(index));
}

void CWendlowDlg::OnToolsTab()
{
    OpenTab(1);
}

void CWendlowDlg::OnWebGamesTab()
{
    OpenTab(2);
}

void CWendlowDlg::OnVideoTab()
{
    OpenTab(3);
}

void CWendlowDlg::OnAdTab()
{
    OpenTab(4);
}

void CWendlowDlg::NavigateToolIntroduction(int toolId, const CString& format)
{
    // The tools tab shows as selected whatever page the format yields.
    m_toolsTab.SetCheck(BST_CHECKED);
    for (CSkinButtonEx* other : { &m_webGamesTab, &m_videoTab, &m_adTab })
        other->SetCheck(BST_UNCHECKED);
    CString url;
    if (IsToolFormat(format))
        url.Format(format, toolId);
    else
        url = format;
    Navigate(m_browser, url);
}

void CWendlowDlg::OnSearchToggle()
{
    ShowSearchBox(!m_searchBox.IsWindowVisible());
}

void CWendlowDlg::OnForum()
{
    OpenInShell(ForumUrl(), SW_HIDE);
}

void CWendlowDlg::OnAdSpeaker()
{
    OpenInShell(m_adUrl, SW_HIDE);
}

void CWendlowDlg::OnCloseButton()
{
    // The panel is hidden, not destroyed. Leaving the mover lets the host's window drag without
    // it, and OnShowWindow re-adds it.
    ShowWindow(SW_HIDE);
    Wendlow().mover.RemoveWindow(m_hWnd);
    NotifyHost(NotifyPanelClosed, 0);
}

void CWendlowDlg::OnShowWindow(BOOL show, UINT)
{
    if (show)
        EnsureInMover();
}

void CWendlowDlg::EnsureInMover()
{
    // The IsAttached check keeps repeated shows from adding the window twice, because AddWindow
    // appends without checking.
    if (m_hWnd != nullptr && !Wendlow().mover.IsAttached(m_hWnd))
        Wendlow().mover.AddWindow(m_hWnd);
}

void CWendlowDlg::OnNoPopupCheck()
{
    CString value;
    value.Format("%d", m_noPopup.GetCheck());
    WritePrivateProfileString("RoutineSet", "NoPopupWendlow", value, Wendlow().moduleFolder + "SetConfig.ini");
}

HBRUSH CWendlowDlg::OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor)
{
    if (window != nullptr && window->GetSafeHwnd() == m_noPopup.GetSafeHwnd()
        && (ctlColor == CTLCOLOR_BTN || ctlColor == CTLCOLOR_STATIC)) {
        // White text on a transparent background with a null brush lets the skin behind the check
        // box show through.
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkMode(TRANSPARENT);
        return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    return CSkinDialog::OnCtlColor(dc, window, ctlColor);
}

void CWendlowDlg::OnLButtonDown(UINT flags, CPoint point)
{
    Wendlow().mover.BeginDrag(m_hWnd, point);
    CSkinDialog::OnLButtonDown(flags, point);
}

void CWendlowDlg::OnMouseMove(UINT flags, CPoint point)
{
    Wendlow().mover.DragTo(point);
    CSkinDialog::OnMouseMove(flags, point);
}

void CWendlowDlg::OnLButtonUp(UINT, CPoint)
{
    Wendlow().mover.EndDrag();
    Default();
}

// A drag whose capture went elsewhere (a menu, another window) is over.
void CWendlowDlg::OnCaptureChanged(CWnd*)
{
    CWindowMover& mover = Wendlow().mover;
    // EndDrag clears m_bDragging before it releases capture. So this only matters when capture is
    // lost in some other way, and a drag of another window is left alone.
    if (mover.m_bDragging && mover.m_hDragged == m_hWnd)
        mover.m_bDragging = false;
}

void CWendlowDlg::OnTimer(UINT_PTR id)
{
    if (id == kFirstPageTimer) {
        // The timer is killed first, so the first page loads only once. Tab 1 uses m_tabEnabled[0]
        // and m_tabs[1], the same indexing as OpenTab.
        KillTimer(kFirstPageTimer);
        if (m_tabEnabled[0])
            Navigate(m_browser, m_tabs[1].Url);
        else
            Navigate(m_browser, WendlowGameToolUrl());
    }
    Default();
}

void CWendlowDlg::OnDestroy()
{
    KillTimer(kFirstPageTimer);
    Default();
}

BOOL CWendlowDlg::PreTranslateMessage(MSG* message)
{
    // Returning TRUE consumes the Enter key, so the dialog's own key handling never sees it.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && message->hwnd == m_searchBox.GetSafeHwnd()) {
        StartSearch();
        return TRUE;
    }
    return CSkinDialog::PreTranslateMessage(message);
}

void CWendlowDlg::OnSearchGo()
{
    StartSearch();
}

void CWendlowDlg::StartSearch()
{
    // The query is read here, on the panel's thread; the worker gets a copy
    // and hands its result back through the mailbox.
    CString query;
    m_searchBox.GetWindowText(query);
    // Each worker holds its own reference to the mailbox, so the mailbox outlives the panel if a
    // search finishes late.
    if (!m_mailbox)
        m_mailbox = std::make_shared<SearchMailbox>();
    m_searches.emplace_back([mailbox = m_mailbox, window = m_hWnd, body = SearchBody(query), server = SearchDomainName(),
                                object = SearchUrl()] {
        std::string reply;
        // If the post fails or the reply has no result URL, the worker ends and posts nothing.
        if (!platform::PostSearchForm(server, object, body, reply))
            return;
        const auto url = SearchResultUrl(reply);
        if (!url)
            return;
        {
            // The result is pushed before the message is posted, so the handler always finds an
            // entry waiting.
            platform::LockGuard guard(mailbox->lock);
            mailbox->results.push_back(*url);
        }
        ::PostMessage(window, WM_SEARCH_RESULT, 0, 0);
    });
}

LRESULT CWendlowDlg::OnSearchResult(WPARAM, LPARAM)
{
    CString url;
    {
        // Only a search worker posts WM_SEARCH_RESULT, and StartSearch makes m_mailbox before
        // starting one, so m_mailbox is set here. Each message takes one result, oldest first.
        platform::LockGuard guard(m_mailbox->lock);
        if (m_mailbox->results.empty())
            return 1;
        url = m_mailbox->results.front();
        m_mailbox->results.erase(m_mailbox->results.begin());
    }
    // navNoReadFromCache makes the browser fetch the result page afresh.
    Navigate(m_browser, url, navNoReadFromCache);
    return 1;
}

void CWendlowDlg::OnBeforeNavigate2(LPDISPATCH, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* cancel)
{
    const CString address(url->vt == VT_BSTR ? url->bstrVal : nullptr);
    // Special links go to the host as their code and value and are never loaded.
    if (const auto link = SpecialLinkOf(address)) {
        NotifyHost(link->code, link->value);
        *cancel = TRUE;
    }
}

void CWendlowDlg::OnPopupBeforeNavigate2(LPDISPATCH, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* cancel)
{
    *cancel = TRUE;
    // Every navigation in the popup browser is cancelled, and its address goes to the shell in a
    // normal window.
    OpenInShell(CString(url->vt == VT_BSTR ? url->bstrVal : nullptr), SW_SHOWNORMAL);
}

void CWendlowDlg::OnNewWindow2(LPDISPATCH* window, BOOL*)
{
    // A new-window request gets the popup browser as its target, so it ends up in
    // OnPopupBeforeNavigate2.
    m_popupBrowser.SetRegisterAsBrowser(TRUE);
    *window = m_popupBrowser.GetApplication();
}

void CWendlowDlg::OnDocumentComplete(LPDISPATCH, VARIANT* url)
{
    m_bDocumentCompleted = 1;
    m_lastCompletedUrl = CString(url->vt == VT_BSTR ? url->bstrVal : nullptr);
}

void CWendlowDlg::OnCommandStateChange(long command, BOOL enable)
{
    if (command == CSC_NAVIGATEFORWARD)
        m_forward.EnableWindow(enable);
    else if (command == CSC_NAVIGATEBACK)
        m_back.EnableWindow(enable);
}
