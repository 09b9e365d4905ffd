#pragma once

// The browser control's programming interface as its hosts use it: the
// IWebBrowser2 subset, the event numbers of its outgoing event interface and
// the values its calls and events carry.
//
// Events are calls of the sink's IDispatch::Invoke with the event's DISPID
// and its arguments in reverse order, fired synchronously on the control's
// thread; the control stays alive while a handler runs, also when the
// handler destroys the control's window.

#include "platform/browser/ComTypes.h"

extern const IID IID_IWebBrowser2;
extern const IID DIID_DWebBrowserEvents2;
// The control's class, as dialog templates name it.
extern const CLSID CLSID_WebBrowser;
constexpr const char* kWebBrowserClassName = "{8856F961-340A-11D0-A96B-00C04FD705A2}";

constexpr DISPID DISPID_COMMANDSTATECHANGE = 105;
constexpr DISPID DISPID_BEFORENAVIGATE2 = 250;
constexpr DISPID DISPID_NEWWINDOW2 = 251;
constexpr DISPID DISPID_DOCUMENTCOMPLETE = 259;
constexpr DISPID DISPID_NAVIGATEERROR = 271;

constexpr LONG CSC_UPDATECOMMANDS = -1;
constexpr LONG CSC_NAVIGATEFORWARD = 1;
constexpr LONG CSC_NAVIGATEBACK = 2;

constexpr LONG navNoReadFromCache = 4;
constexpr LONG REFRESH_NORMAL = 0;
constexpr LONG REFRESH_COMPLETELY = 3;

// NavigateError's status values for failures below HTTP (HTTP failures
// carry the HTTP status).
constexpr LONG INET_E_RESOURCE_NOT_FOUND = static_cast<LONG>(0x800C0005);
constexpr LONG INET_E_CONNECTION_TIMEOUT = static_cast<LONG>(0x800C000B);
constexpr LONG INET_E_INVALID_URL = static_cast<LONG>(0x800C0002);
constexpr LONG INET_E_DOWNLOAD_FAILURE = static_cast<LONG>(0x800C0008);

struct IWebBrowser2 : IDispatch {
    // `flags` VT_I4 (0 or navNoReadFromCache) or empty; the target frame,
    // post data and headers must be empty (the control posts nothing).
    virtual HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData, VARIANT* headers) = 0;
    virtual HRESULT GoBack() = 0;
    virtual HRESULT GoForward() = 0;
    virtual HRESULT Refresh() = 0;
    // `level` VT_I4: REFRESH_NORMAL or REFRESH_COMPLETELY.
    virtual HRESULT Refresh2(VARIANT* level) = 0;
    virtual HRESULT Stop() = 0;
    // The control's own dispatch identity, which a NewWindow2 handler can
    // hand back to receive a page's new window.
    virtual HRESULT get_Application(IDispatch** application) = 0;
    virtual HRESULT get_Document(IDispatch** document) = 0;
    virtual HRESULT get_LocationURL(BSTR* url) = 0;
    virtual HRESULT get_LocationName(BSTR* title) = 0;
    virtual HRESULT get_Busy(VARIANT_BOOL* busy) = 0;
    virtual HRESULT get_Silent(VARIANT_BOOL* silent) = 0;
    virtual HRESULT put_Silent(VARIANT_BOOL silent) = 0;
    virtual HRESULT get_RegisterAsBrowser(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_RegisterAsBrowser(VARIANT_BOOL value) = 0;
    virtual HRESULT get_RegisterAsDropTarget(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_RegisterAsDropTarget(VARIANT_BOOL value) = 0;
    virtual HRESULT get_HWND(LONG_PTR* window) = 0;

protected:
    ~IWebBrowser2() = default;
};
