#pragma once

// The framework's DHTML dialog: a dialog whose client area is one web
// browser control (BrowserControl.h) that shows a page, with the dialog as
// the control's host. A browser control with the id AFX_IDC_BROWSER in the
// template is used as it is (attached); otherwise the dialog makes one over
// its client area and keeps it filling the client area.
//
// The control asks the dialog, through the site the dialog gives it, for
// its host flags, context menus, key filtering and the page's external
// object (the virtual members below, called on the control's thread), and
// fires its navigation events into the dialog's event-sink map. Key
// messages for the page pass the dialog's TranslateAccelerator and then go
// to the page, never to the dialog manager.
//
// Control containment must be enabled for the module (AfxEnableControlContainer)
// before the dialog is created. HTML resources and DHTML event maps are not
// provided: the dialog opens the URL it is given. UI-thread class.

#include "platform/base/CString.h"
#include "platform/browser/ComPtr.h"
#include "platform/browser/DocHostInterfaces.h"
#include "platform/browser/WebBrowserInterfaces.h"
#include "platform/framework/browser/EventSinkMap.h"
#include "platform/framework/dialogs/CDialog.h"

constexpr UINT AFX_IDC_BROWSER = 102;

class CDHtmlDialog : public CDialog {
public:
    // The page opened at initialisation is `m_strCurrentUrl` (empty: none).
    explicit CDHtmlDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDHtmlDialog() override;

    void Navigate(LPCSTR url);

    // The host side of the control. The defaults: no opinion on context
    // menus and keys (S_FALSE), the flags in `m_dwHostFlags`, and an
    // external object without members when CanAccessExternal allows one.
    virtual HRESULT ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget, IDispatch* object);
    virtual HRESULT GetHostInfo(DOCHOSTUIINFO* info);
    virtual HRESULT TranslateAccelerator(LPMSG message, const GUID* commandGroup, DWORD commandId);
    virtual HRESULT GetExternal(IDispatch** external);
    virtual BOOL CanAccessExternal();

    // Navigation events of the control; the defaults do nothing.
    virtual void OnBeforeNavigate(LPDISPATCH frame, LPCSTR url);
    virtual void OnDocumentComplete(LPDISPATCH frame, LPCSTR url);

    BOOL PreTranslateMessage(MSG* message) override;
    COleControlSite* CreateControlSite(COleControlContainer* container) override;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int width, int height);
    void OnDestroy();

    CString m_strCurrentUrl;
    DWORD m_dwHostFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_THEME;
    platform::browser::ComPtr<IWebBrowser2> m_pBrowserApp;
    // The control window (attached, not subclassed).
    CWnd m_wndBrowser;
    BOOL m_bAttachedControl = FALSE;

private:
    void OnBeforeNavigate2Event(LPDISPATCH frame, VARIANT* url, VARIANT* flags, VARIANT* targetFrame,
        VARIANT* postData, VARIANT* headers, BOOL* cancel);
    void OnDocumentCompleteEvent(LPDISPATCH frame, VARIANT* url);
    bool IsPageKey(const MSG& message) const;

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
