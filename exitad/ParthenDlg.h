#pragma once

// `CParthenDlg`, the advertisement window: a borderless skinned dialog of
// 1010 x 600 pixels, centred, in front, without a task-bar button, whose top
// 30 pixels drag it and whose border resizes it. The browser below the
// caption band shows the advertisement; a page that fails is replaced by the
// built-in error page, which closes the window 3 seconds later. Windows
// that pages open land in a hidden popup browser and go from there to the
// user's default browser (web addresses only), closing the window.
//
// It ends (IDCANCEL) on its close button, the system's close, its close
// event set from outside, a popup, or the error page's timer. Esc, Space
// and Enter do nothing. UI-thread class; the close event's worker knows
// only the window's handle.

#include "platform/framework/browser/CWebBrowser2.h"
#include "platform/framework/browser/EventSinkMap.h"
#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"

class CParthenDlg : public CSkinDialog {
public:
    enum { IDD = 102 };

    explicit CParthenDlg(CWnd* parent = nullptr);
    ~CParthenDlg() override = default;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void DrawOverlay(CDC* dc) override;

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnSize(UINT type, int width, int height);
    void OnTimer(UINT_PTR id);
    void OnCloseButton();

    void OnNavigateError(LPDISPATCH, VARIANT* url, VARIANT* frame, VARIANT* status, BOOL* cancel);
    void OnNewWindow2(LPDISPATCH* window, BOOL* cancel);
    void OnPopupBeforeNavigate2(LPDISPATCH, VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
        VARIANT* headers, BOOL* cancel);

private:
    void SetupToolWindow();
    void NavigateAdPage();
    void LayoutControls();
    void LoadSkin(BOOL repaint);
    void OpenInDefaultBrowser(const CString& address);

    CSkinButtonEx m_closeButton;
    CWebBrowser2 m_browser;
    CWebBrowser2 m_popupBrowser;
    HICON m_hIcon = nullptr;
    // Set once the error page has been asked for: later errors leave the
    // close timer to run out instead of starting the cycle again, so a
    // page that cannot show cannot keep the window open.
    bool m_errorPageShown = false;

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
