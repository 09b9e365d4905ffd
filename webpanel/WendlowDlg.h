#pragma once

// The browser panel: a borderless skinned dialog beside the host's main
// window with the main browser, back, forward and refresh, up to four tabs
// from the tab file, a search box whose query goes to the search service, a
// forum button, a one-line advertisement and a no-popup check box. Special
// links become host notifications; windows that pages open go to a hidden
// popup browser and from there to the user's default browser.
//
// On the host's user-interface thread; each search runs on a worker of its
// own that the panel waits for when it goes.

#include "platform/framework/browser/CWebBrowser2.h"
#include "platform/framework/browser/EventSinkMap.h"
#include "platform/framework/controls/ControlWrappers.h"
#include "skin/controls/Hyperlink.h"
#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"
#include "webpanel/WebTabs.h"

#include <map>
#include <memory>
#include <thread>
#include <vector>

class CWendlowDlg : public CSkinDialog {
public:
    CWendlowDlg();
    ~CWendlowDlg() override;

    // The window from template 23000, owned by `owner`; hidden.
    BOOL CreatePanel(CWnd* owner);
    void SkinPaint(BOOL switching);
    void NavigateToolIntroduction(int toolId, const CString& format);
    // The panel is shown again by the host: back in the window mover.
    void EnsureInMover();

    const std::map<int, WebTabInfo>& Tabs() const { return m_tabs; }
    CWebBrowser2& MainBrowser() { return m_browser; }
    CWebBrowser2& PopupBrowser() { return m_popupBrowser; }
    const CString& LastCompletedUrl() const { return m_lastCompletedUrl; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DrawOverlay(CDC* dc) override;

    void OnGoForward();
    void OnGoBack();
    void OnRefresh();
    void OnToolsTab();
    void OnWebGamesTab();
    void OnVideoTab();
    void OnAdTab();
    void OnSearchToggle();
    void OnForum();
    void OnCloseButton();
    void OnSearchGo();
    void OnAdSpeaker();
    void OnNoPopupCheck();
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnCaptureChanged(CWnd* window);
    void OnTimer(UINT_PTR id);
    LRESULT OnSearchResult(WPARAM, LPARAM);
    void OnDestroy();
    void OnShowWindow(BOOL show, UINT status);

    void OnBeforeNavigate2(LPDISPATCH, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* cancel);
    void OnPopupBeforeNavigate2(LPDISPATCH, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* cancel);
    void OnNewWindow2(LPDISPATCH* window, BOOL* cancel);
    void OnDocumentComplete(LPDISPATCH, VARIANT* url);
    void OnCommandStateChange(long command, BOOL enable);

private:
    void LayoutControls();
    void LoadAdLine();
    void ShowSearchBox(BOOL show);
    void OpenTab(int index);
    void StartSearch();
    CSkinButtonEx* ImageButtons(int index);

    CSkinButtonEx m_toolsTab;
    CSkinButtonEx m_adSpeaker;
    CSkinButtonEx m_searchGo;
    CEdit m_searchBox;
    CButton m_noPopup;
    CHyperlink m_adLink;
    CSkinButtonEx m_searchToggle;
    CSkinButtonEx m_forum;
    CSkinButtonEx m_refresh;
    CSkinButtonEx m_back;
    CSkinButtonEx m_forward;
    CSkinButtonEx m_close;
    CSkinButtonEx m_adTab;
    CSkinButtonEx m_videoTab;
    CSkinButtonEx m_webGamesTab;
    CWebBrowser2 m_browser;
    CWebBrowser2 m_popupBrowser;
    int m_nSelectedTab = -1;
    int m_bDocumentCompleted = 0;
    CString m_lastCompletedUrl;
    CString m_adUrl;
    std::map<int, WebTabInfo> m_tabs;
    int m_tabEnabled[4] = { 0, 0, 0, 0 };
    std::vector<std::thread> m_searches;
    // Results the search workers hand over; shared, so a worker never
    // touches the panel.
    struct SearchMailbox;
    std::shared_ptr<SearchMailbox> m_mailbox;

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};

// Control ids of template 23000.
enum WendlowControlId : int {
    IDC_WENDLOW_BROWSER = 23000,
    IDC_WENDLOW_FORWARD = 23001,
    IDC_WENDLOW_BACK = 23002,
    IDC_WENDLOW_REFRESH = 23003,
    IDC_WENDLOW_TOOLS_TAB = 23004,
    IDC_WENDLOW_VIDEO_TAB = 23005,
    IDC_WENDLOW_WEBGAMES_TAB = 23006,
    IDC_WENDLOW_AD_TAB = 23007,
    IDC_WENDLOW_CLOSE = 23008,
    IDC_WENDLOW_SEARCH_TOGGLE = 23009,
    IDC_WENDLOW_FORUM = 23010,
    IDC_WENDLOW_AD_LINK = 23011,
    IDC_WENDLOW_NO_POPUP = 23012,
    IDC_WENDLOW_POPUP_BROWSER = 23013,
    IDC_WENDLOW_SEARCH_BOX = 23014,
    IDC_WENDLOW_SEARCH_GO = 23015,
    IDC_WENDLOW_AD_SPEAKER = 23016,
};
