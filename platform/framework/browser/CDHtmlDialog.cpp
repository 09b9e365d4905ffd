/*
 * Hosts a web browser control in a dialog: OnInitDialog uses the template's browser control or
 * creates one, keeps the control's browser interface, and navigates to any preset address. The
 * control site routes the browser's host calls to whichever dialog still owns the site's window,
 * and gives fixed answers once that dialog is gone. PreTranslateMessage sends the page's keys to
 * the page instead of the dialog manager, and the event sink turns browser events into the virtual
 * OnBeforeNavigate and OnDocumentComplete hooks.
 */
#include "platform/framework/browser/CDHtmlDialog.h"

#include "platform/base/CodePage.h"
#include "platform/browser/BrowserControl.h"
#include "platform/browser/HtmlDomObjects.h"
#include "platform/framework/browser/OleControlSite.h"
#include "platform/window/core/Window.h"

using platform::browser::ComPtr;

namespace {

// The dialog's side of its control: every host call goes to the dialog
// that still owns the window the site was made for, and fails once that
// dialog is gone.
class CDHtmlControlSite final : public COleControlSite {
public:
    // Only the dialog's window handle is kept, never a pointer, so the dialog is looked up again
    // at each call.
    explicit CDHtmlControlSite(COleControlContainer* container)
        : COleControlSite(container)
        , m_dialog(container->m_hWnd)
    {
    }

    // Null when the window is gone or no longer belongs to a CDHtmlDialog, through the permanent
    // handle map and the cast.
    CDHtmlDialog* Dialog() const { return dynamic_cast<CDHtmlDialog*>(CWnd::FromHandlePermanent(m_dialog)); }

    BEGIN_INTERFACE_PART(DocHostUIHandler, IDocHostUIHandler)
        HRESULT ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget, IDispatch* object) override;
        HRESULT GetHostInfo(DOCHOSTUIINFO* info) override;
        // S_FALSE leaves the browser's own UI in place.
        HRESULT ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
            IOleInPlaceUIWindow*) override { return S_FALSE; }
        HRESULT HideUI() override { return S_OK; }
        HRESULT UpdateUI() override { return S_OK; }
        HRESULT EnableModeless(BOOL) override { return E_NOTIMPL; }
        HRESULT OnDocWindowActivate(BOOL) override { return E_NOTIMPL; }
        HRESULT OnFrameWindowActivate(BOOL) override { return E_NOTIMPL; }
        HRESULT ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return E_NOTIMPL; }
        HRESULT TranslateAccelerator(LPMSG message, const GUID* commandGroup, DWORD commandId) override;
        HRESULT GetOptionKeyPath(LPOLESTR*, DWORD) override { return E_NOTIMPL; }
        HRESULT GetDropTarget(IDropTarget*, IDropTarget**) override { return E_NOTIMPL; }
        HRESULT GetExternal(IDispatch** external) override;
        // S_FALSE means the URL is used untranslated, and for FilterDataObject that the data
        // object is not replaced.
        HRESULT TranslateUrl(DWORD, LPOLESTR, LPOLESTR*) override { return S_FALSE; }
        HRESULT FilterDataObject(IDataObject*, IDataObject**) override { return S_FALSE; }
    END_INTERFACE_PART(DocHostUIHandler)

    DECLARE_INTERFACE_MAP()

private:
    HWND m_dialog;
};

BEGIN_INTERFACE_MAP(CDHtmlControlSite, COleControlSite)
    INTERFACE_PART(CDHtmlControlSite, IID_IDocHostUIHandler, DocHostUIHandler)
END_INTERFACE_MAP()

IMPLEMENT_INTERFACE_PART_UNKNOWN(CDHtmlControlSite, DocHostUIHandler)

HRESULT CDHtmlControlSite::XDocHostUIHandler::ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget,
    IDispatch* object)
{
    METHOD_PROLOGUE(CDHtmlControlSite, DocHostUIHandler);
    CDHtmlDialog* dialog = pThis->Dialog();
    return dialog != nullptr ? dialog->ShowContextMenu(id, point, commandTarget, object) : S_FALSE;
}

HRESULT CDHtmlControlSite::XDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* info)
{
    METHOD_PROLOGUE(CDHtmlControlSite, DocHostUIHandler);
    CDHtmlDialog* dialog = pThis->Dialog();
    // Without a dialog there is no host information to give, so the call fails instead of
    // reporting defaults.
    return dialog != nullptr ? dialog->GetHostInfo(info) : E_FAIL;
}

HRESULT CDHtmlControlSite::XDocHostUIHandler::TranslateAccelerator(LPMSG message, const GUID* commandGroup,
    DWORD commandId)
{
    METHOD_PROLOGUE(CDHtmlControlSite, DocHostUIHandler);
    CDHtmlDialog* dialog = pThis->Dialog();
    return dialog != nullptr ? dialog->TranslateAccelerator(message, commandGroup, commandId) : S_FALSE;
}

HRESULT CDHtmlControlSite::XDocHostUIHandler::GetExternal(IDispatch** external)
{
    METHOD_PROLOGUE(CDHtmlControlSite, DocHostUIHandler);
    // The out pointer is cleared before any other return, so a caller never sees an old value.
    if (external == nullptr)
        return E_POINTER;
    *external = nullptr;
    CDHtmlDialog* dialog = pThis->Dialog();
    return dialog != nullptr ? dialog->GetExternal(external) : S_FALSE;
}

// The dialog's external object: the framework has no automation, so it
// carries no members; a page sees an object and its calls fail.
class DialogExternal final : public platform::browser::DispatchObject<IDispatch> {
};

} // namespace

BEGIN_MESSAGE_MAP(CDHtmlDialog, CDialog)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDHtmlDialog, CDialog)
    ON_EVENT(CDHtmlDialog, AFX_IDC_BROWSER, DISPID_BEFORENAVIGATE2, &CDHtmlDialog::OnBeforeNavigate2Event)
    ON_EVENT(CDHtmlDialog, AFX_IDC_BROWSER, DISPID_DOCUMENTCOMPLETE, &CDHtmlDialog::OnDocumentCompleteEvent)
END_EVENTSINK_MAP()

CDHtmlDialog::CDHtmlDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent)
{
}

CDHtmlDialog::~CDHtmlDialog()
{
    // The browser window is a child of the dialog's window; detaching only drops the wrapper's
    // handle.
    m_wndBrowser.Detach();
}

void CDHtmlDialog::Navigate(LPCSTR url)
{
    if (!m_pBrowserApp)
        return;
    // A null address navigates to the empty string, which is converted to UTF-16 for the browser.
    platform::browser::Bstr address(platform::ToUtf16(url != nullptr ? url : ""));
    m_pBrowserApp->Navigate(address.get(), nullptr, nullptr, nullptr, nullptr);
}

BOOL CDHtmlDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    RECT client {};
    GetClientRect(&client);
    // A browser control from the dialog template is used as it is; otherwise one is created to
    // fill the client area. m_bAttachedControl records which case applies, for OnSize and for
    // cleanup.
    HWND control = ::GetDlgItem(m_hWnd, AFX_IDC_BROWSER);
    m_bAttachedControl = control != nullptr;
    if (control == nullptr)
        control = platform::browser::CreateBrowserWindow(m_hWnd, client, AFX_IDC_BROWSER, WS_CHILD | WS_VISIBLE);
    m_pBrowserApp = platform::browser::BrowserOf(control);
    // Without a browser interface, only a window made here is destroyed, and then the dialog
    // itself is; the result is still TRUE.
    if (!m_pBrowserApp) {
        if (control != nullptr && !m_bAttachedControl)
            ::DestroyWindow(control);
        DestroyWindow();
        return TRUE;
    }
    m_wndBrowser.Attach(control);
    // This navigates to an address set before the dialog was created.
    if (!m_strCurrentUrl.IsEmpty())
        Navigate(m_strCurrentUrl);
    return TRUE;
}

void CDHtmlDialog::OnSize(UINT, int width, int height)
{
    // The dialog's default handling runs first; only a browser window made here follows the client
    // size, while a template control keeps its layout.
    Default();
    if (!m_bAttachedControl && m_wndBrowser.GetSafeHwnd() != nullptr)
        m_wndBrowser.MoveWindow(0, 0, width, height);
}

void CDHtmlDialog::OnDestroy()
{
    // The browser interface is released and the wrapper detached before the default destruction of
    // the child windows.
    m_pBrowserApp = {};
    m_wndBrowser.Detach();
    Default();
}

bool CDHtmlDialog::IsPageKey(const MSG& message) const
{
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || m_wndBrowser.GetSafeHwnd() == nullptr)
        return false;
    // Key messages for the browser window or any of its descendants count as the page's.
    return message.hwnd == m_wndBrowser.GetSafeHwnd() || ::IsChild(m_wndBrowser.GetSafeHwnd(), message.hwnd);
}

// The page takes its own keys (arrows scroll it, Tab and Enter are its
// own), as the control's accelerator handling does: the dialog manager
// never turns them into focus moves or the dialog's commands.
BOOL CDHtmlDialog::PreTranslateMessage(MSG* message)
{
    if (message == nullptr || !IsPageKey(*message))
        return CDialog::PreTranslateMessage(message);
    // The default TranslateAccelerator returns S_FALSE, so keys are translated and dispatched
    // straight to the page; S_OK means an override consumed the key.
    if (TranslateAccelerator(message, nullptr, 0) != S_OK) {
        TranslateMessage(message);
        DispatchMessage(message);
    }
    // TRUE keeps every page key away from CDialog's handling, even when nothing acted on it.
    return TRUE;
}

COleControlSite* CDHtmlDialog::CreateControlSite(COleControlContainer* container)
{
    return container != nullptr ? new CDHtmlControlSite(container) : nullptr;
}

HRESULT CDHtmlDialog::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    return S_FALSE;
}

HRESULT CDHtmlDialog::GetHostInfo(DOCHOSTUIINFO* info)
{
    if (info == nullptr)
        return E_POINTER;
    // m_dwHostFlags is passed through unchanged; double-clicks keep their default behavior.
    info->dwFlags = m_dwHostFlags;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT CDHtmlDialog::TranslateAccelerator(LPMSG, const GUID*, DWORD)
{
    return S_FALSE;
}

HRESULT CDHtmlDialog::GetExternal(IDispatch** external)
{
    if (external == nullptr)
        return E_POINTER;
    *external = nullptr;
    // CanAccessExternal is FALSE by default, so the page gets a null external object and S_FALSE
    // unless a subclass allows it.
    if (!CanAccessExternal())
        return S_FALSE;
    *external = new DialogExternal;
    return S_OK;
}

BOOL CDHtmlDialog::CanAccessExternal()
{
    return FALSE;
}

void CDHtmlDialog::OnBeforeNavigate(LPDISPATCH, LPCSTR) {}

void CDHtmlDialog::OnDocumentComplete(LPDISPATCH, LPCSTR) {}

void CDHtmlDialog::OnBeforeNavigate2Event(LPDISPATCH frame, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL*)
{
    // A URL that is missing or not a BSTR is passed on as the empty string.
    const CString address(url != nullptr && url->vt == VT_BSTR ? url->bstrVal : u"");
    OnBeforeNavigate(frame, address);
}

void CDHtmlDialog::OnDocumentCompleteEvent(LPDISPATCH frame, VARIANT* url)
{
    // This has the same fallback as the navigation event: an empty address when the URL is not a
    // BSTR.
    const CString address(url != nullptr && url->vt == VT_BSTR ? url->bstrVal : u"");
    OnDocumentComplete(frame, address);
}
