/*
 * Binds a window object to a browser control window and forwards each call to the control's
 * IWebBrowser2, which BrowserOf fetches anew from m_hWnd on every call. When no interface comes
 * back, commands do nothing and getters return their preset value: null, the text of a null BSTR,
 * or FALSE. Each getter that receives a BSTR hands it to TextOf, which copies it into a CString
 * and frees it.
 */
#include "platform/framework/browser/CWebBrowser2.h"

#include "platform/base/CodePage.h"
#include "platform/browser/BrowserControl.h"

using platform::browser::BrowserOf;
using platform::browser::ComPtr;

namespace {

// The getter passes on ownership of the control's BSTR: it is copied into the CString first and
// only then freed.
CString TextOf(BSTR text)
{
    CString converted(text);
    SysFreeString(text);
    return converted;
}

// VARIANT_TRUE is -1, not TRUE, so any non-zero value is mapped to TRUE instead of being passed
// through.
BOOL Flag(VARIANT_BOOL value)
{
    return value != 0 ? TRUE : FALSE;
}

} // namespace

BOOL CWebBrowser2::Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // A null parent gives the control no parent window.
    HWND control = platform::browser::CreateBrowserWindow(parent != nullptr ? parent->GetSafeHwnd() : nullptr, rect,
        static_cast<int>(id), style);
    // Nothing is subclassed when the control window could not be made.
    if (control == nullptr)
        return FALSE;
    if (windowName != nullptr)
        ::SetWindowText(control, windowName);
    // Subclassing makes m_hWnd the control's handle, which every other member uses to reach the
    // interface.
    return SubclassWindow(control);
}

void CWebBrowser2::Navigate(LPCSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers)
{
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd)) {
        // A null url is sent as an empty address; the GBK text is turned into UTF-16 for the BSTR
        // the control takes.
        platform::browser::Bstr address(platform::ToUtf16(url != nullptr ? url : ""));
        browser->Navigate(address.get(), flags, targetFrameName, postData, headers);
    }
}

void CWebBrowser2::GoBack()
{
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->GoBack();
}

void CWebBrowser2::GoForward()
{
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->GoForward();
}

void CWebBrowser2::Refresh()
{
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->Refresh();
}

void CWebBrowser2::Refresh2(VARIANT* level)
{
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->Refresh2(level);
}

void CWebBrowser2::Stop()
{
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->Stop();
}

LPDISPATCH CWebBrowser2::GetApplication()
{
    // Starts null so the result is null without a control; otherwise the reference the control
    // hands out passes to the caller, who must release it.
    IDispatch* application = nullptr;
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->get_Application(&application);
    return application;
}

LPDISPATCH CWebBrowser2::GetDocument()
{
    IDispatch* document = nullptr;
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->get_Document(&document);
    return document;
}

CString CWebBrowser2::GetLocationURL()
{
    BSTR url = nullptr;
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->get_LocationURL(&url);
    return TextOf(url);
}

CString CWebBrowser2::GetLocationName()
{
    BSTR title = nullptr;
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->get_LocationName(&title);
    return TextOf(title);
}

BOOL CWebBrowser2::GetBusy()
{
    // VARIANT_FALSE stays the answer when no control answers.
    VARIANT_BOOL busy = VARIANT_FALSE;
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->get_Busy(&busy);
    return Flag(busy);
}

BOOL CWebBrowser2::GetSilent()
{
    VARIANT_BOOL silent = VARIANT_FALSE;
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->get_Silent(&silent);
    return Flag(silent);
}

void CWebBrowser2::SetSilent(BOOL silent)
{
    // A non-zero BOOL is written as VARIANT_TRUE, the VARIANT_BOOL form of true.
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->put_Silent(silent ? VARIANT_TRUE : VARIANT_FALSE);
}

BOOL CWebBrowser2::GetRegisterAsBrowser()
{
    VARIANT_BOOL value = VARIANT_FALSE;
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->get_RegisterAsBrowser(&value);
    return Flag(value);
}

void CWebBrowser2::SetRegisterAsBrowser(BOOL value)
{
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->put_RegisterAsBrowser(value ? VARIANT_TRUE : VARIANT_FALSE);
}

BOOL CWebBrowser2::GetRegisterAsDropTarget()
{
    VARIANT_BOOL value = VARIANT_FALSE;
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->get_RegisterAsDropTarget(&value);
    return Flag(value);
}

void CWebBrowser2::SetRegisterAsDropTarget(BOOL value)
{
    if (ComPtr<IWebBrowser2> browser = BrowserOf(m_hWnd))
        browser->put_RegisterAsDropTarget(value ? VARIANT_TRUE : VARIANT_FALSE);
}
