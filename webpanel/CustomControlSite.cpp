/*
 * Customizes how an embedded browser control is hosted. CWendlowOccManager::CreateSite hands out
 * CCustomControlSite, whose document-host handler drops the context menu, sets border,
 * autocomplete and scroll flags, and passes pages a shared external script object. Its command
 * target lets page scripts go on after errors and answers some browser messages itself. Both
 * settings are static, so they apply to every site at once.
 */
#include "webpanel/CustomControlSite.h"

#include "platform/base/CString.h"
#include "platform/browser/ComPtr.h"
#include "platform/browser/HtmlDomInterfaces.h"

#include <new>

using platform::browser::ComPtr;
using platform::browser::QueryAs;

// Shared by every site and stored without AddRef, so the owner must keep the object alive while
// pages can still call GetExternal.
IDispatch* CCustomControlSite::s_pExternalDispatch = nullptr;
// Shared by every site; 0 adds the no-scroll flag in GetHostInfo, and any other value leaves
// scroll bars to the page.
int CCustomControlSite::s_nScrollBarOption = 1;

CCustomControlSite::CCustomControlSite(COleControlContainer* container)
    : COleControlSite(container)
{
}

void CCustomControlSite::SetExternalDispatch(IDispatch* object)
{
    s_pExternalDispatch = object;
}

void SetSiteScrollBarOption(int option)
{
    CCustomControlSite::s_nScrollBarOption = option;
}

BEGIN_INTERFACE_MAP(CCustomControlSite, COleControlSite)
    INTERFACE_PART(CCustomControlSite, IID_IDocHostUIHandler, DocHostUIHandler)
    INTERFACE_PART(CCustomControlSite, IID_IOleCommandTarget, OleCommandTarget)
END_INTERFACE_MAP()

IMPLEMENT_INTERFACE_PART_UNKNOWN(CCustomControlSite, DocHostUIHandler)
IMPLEMENT_INTERFACE_PART_UNKNOWN(CCustomControlSite, OleCommandTarget)

HRESULT CCustomControlSite::XDocHostUIHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    // S_OK reports the menu as handled, so right-clicking a page shows no context menu.
    return S_OK;
}

HRESULT CCustomControlSite::XDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* info)
{
    if (info == nullptr)
        return E_POINTER;
    // Assigns rather than adds to the flags, so anything the browser put there is replaced.
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_ENABLE_FORMS_AUTOCOMPLETE;
    if (s_nScrollBarOption == 0)
        info->dwFlags |= DOCHOSTUIFLAG_SCROLL_NO;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT CCustomControlSite::XDocHostUIHandler::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
    IOleInPlaceFrame*, IOleInPlaceUIWindow*)
{
    return S_OK;
}

HRESULT CCustomControlSite::XDocHostUIHandler::HideUI()
{
    return S_OK;
}

HRESULT CCustomControlSite::XDocHostUIHandler::UpdateUI()
{
    return S_OK;
}

HRESULT CCustomControlSite::XDocHostUIHandler::EnableModeless(BOOL)
{
    return E_NOTIMPL;
}

HRESULT CCustomControlSite::XDocHostUIHandler::OnDocWindowActivate(BOOL)
{
    return E_NOTIMPL;
}

HRESULT CCustomControlSite::XDocHostUIHandler::OnFrameWindowActivate(BOOL)
{
    return E_NOTIMPL;
}

HRESULT CCustomControlSite::XDocHostUIHandler::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL)
{
    return E_NOTIMPL;
}

HRESULT CCustomControlSite::XDocHostUIHandler::TranslateAccelerator(LPMSG, const GUID*, DWORD)
{
    // S_FALSE lets the browser process every keystroke itself.
    return S_FALSE;
}

HRESULT CCustomControlSite::XDocHostUIHandler::GetOptionKeyPath(LPOLESTR*, DWORD)
{
    return E_NOTIMPL;
}

HRESULT CCustomControlSite::XDocHostUIHandler::GetDropTarget(IDropTarget*, IDropTarget** replacement)
{
    // Clears the out parameter so a caller never reads an unset pointer; E_NOTIMPL keeps the
    // browser's own drop target.
    if (replacement != nullptr)
        *replacement = nullptr;
    return E_NOTIMPL;
}

// Without a page-script object pages get none (and the call says so).
HRESULT CCustomControlSite::XDocHostUIHandler::GetExternal(IDispatch** external)
{
    if (external == nullptr)
        return E_POINTER;
    *external = s_pExternalDispatch;
    // When an object is set, the AddRef below gives the caller its own reference, which the caller
    // releases.
    if (*external == nullptr)
        return E_NOTIMPL;
    (*external)->AddRef();
    return S_OK;
}

HRESULT CCustomControlSite::XDocHostUIHandler::TranslateUrl(DWORD, LPOLESTR, LPOLESTR*)
{
    return E_NOTIMPL;
}

HRESULT CCustomControlSite::XDocHostUIHandler::FilterDataObject(IDataObject*, IDataObject**)
{
    return E_NOTIMPL;
}

HRESULT CCustomControlSite::XOleCommandTarget::QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*)
{
    return OLECMDERR_E_NOTSUPPORTED;
}

namespace {

void SetBool(VARIANT* output, bool value)
{
    // A null output is skipped; VariantClear frees whatever the variant held before it is
    // overwritten.
    if (output == nullptr)
        return;
    VariantClear(output);
    output->vt = VT_BOOL;
    output->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The "messageText" of the event of the document's window; false when any
// step of the way fails.
bool MessageText(VARIANT* input, CString& text)
{
    // Both variant types read punkVal, the union member shared with pdispVal.
    if (input == nullptr || (input->vt != VT_UNKNOWN && input->vt != VT_DISPATCH) || input->punkVal == nullptr)
        return false;
    ComPtr<IHTMLDocument2> document = QueryAs<IHTMLDocument2>(input->punkVal, IID_IHTMLDocument2);
    ComPtr<IHTMLWindow2> window;
    ComPtr<IHTMLEventObj> event;
    if (!document || FAILED(document->get_parentWindow(window.out())) || !window || FAILED(window->get_event(event.out()))
        || !event)
        return false;
    // The property is read late-bound: its DISPID is looked up by name, then fetched by a property
    // get with no arguments.
    OLECHAR name[] = u"messageText";
    LPOLESTR names[] = { name };
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(event->GetIDsOfNames(IID_NULL, names, 1, 0, &id)))
        return false;
    DISPPARAMS none {};
    platform::browser::Variant value;
    if (FAILED(event->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, value.get(), nullptr, nullptr))
        || value.value().vt != VT_BSTR)
        return false;
    text = CString(value.value().bstrVal);
    return true;
}

} // namespace

HRESULT CCustomControlSite::XOleCommandTarget::Exec(const GUID* commandGroup, DWORD commandId, DWORD, VARIANT* input,
    VARIANT* output)
{
    // Only the document host command group is handled; any other group is declined.
    if (commandGroup == nullptr || *commandGroup != CGID_DocHostCommandHandler)
        return OLECMDERR_E_NOTSUPPORTED;
    switch (commandId) {
    case OLECMDID_SHOWSCRIPTERROR:
        // Go on running the page's scripts; the error is never shown.
        SetBool(output, true);
        return S_OK;
    case OLECMDID_SHOWMESSAGE: {
        CString text;
        if (!MessageText(input, text))
            return OLECMDERR_E_NOTSUPPORTED;
        // Case-sensitive match with a space on each side: "Allow ActiveX controls?" is answered
        // true and handled here, while "ActiveX." at the start of a message does not match and the
        // message goes back unhandled.
        if (text.Find(" ActiveX ") >= 0) {
            SetBool(output, true);
            return S_OK;
        }
        SetBool(output, false);
        return OLECMDERR_E_NOTSUPPORTED;
    }
    default:
        return OLECMDERR_E_NOTSUPPORTED;
    }
}

COleControlSite* CWendlowOccManager::CreateSite(COleControlContainer* container)
{
    if (container == nullptr)
        return nullptr;
    // Falls back to the stock site from COccManager when allocation fails; a null container gets
    // no site at all.
    COleControlSite* site = new (std::nothrow) CCustomControlSite(container);
    return site != nullptr ? site : COccManager::CreateSite(container);
}
