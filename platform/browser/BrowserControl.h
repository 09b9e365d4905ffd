#pragma once

// The web browser control: a child window (its class is the control's
// class id, so dialog templates name it as they name the ActiveX control)
// whose one child, the page window, shows the page and takes the page's
// mouse and key input. Its programming interface is IWebBrowser2; its
// events go to one sink as DWebBrowserEvents2 calls.
//
// Navigation is asynchronous: Navigate fires BeforeNavigate2 at once (a
// cancel stops it there), a worker fetches the page and what it loads, and
// the control's thread then shows the page, runs its scripts and fires
// CommandStateChange, NavigateError and DocumentComplete in that order.
// What a page asks for from its scripts or links (another page, a window)
// is done after the current event or script has returned, never inside it.
//
// All calls on the thread that made the control's window, except
// `SetFetchTimeout`, which is thread-safe.

#include "platform/base/WinTypes.h"
#include "platform/browser/ComPtr.h"
#include "platform/browser/WebBrowserInterfaces.h"

#include <chrono>
#include <string>

namespace platform::browser {

// The class names of the control's windows; registered once, on any
// thread, before the first control is made (idempotent).
void RegisterBrowserClasses();
constexpr const char* kPageWindowClassName = "Internet Explorer_Server";

// A control window over `rect` of `parent` with control id `id`; null when
// it could not be made.
HWND CreateBrowserWindow(HWND parent, const RECT& rect, int id, DWORD style);

// The control of a control window, with one reference; empty for any
// other window.
ComPtr<IWebBrowser2> BrowserOf(HWND window);

// The control's site: the object it asks for IDocHostUIHandler and
// IOleCommandTarget. The site's host information is read now. Null
// detaches the site. E_INVALIDARG for a window that is no control.
HRESULT SetBrowserSite(HWND window, IUnknown* site);
// The one sink of the control's events (null: none).
HRESULT SetBrowserEventSink(HWND window, IDispatch* sink);

// Called for every control window when it is made (after its page window)
// and when it is destroyed, so that the framework's control containment can
// give it a site and an event sink. One hook per process.
using ControlHostHook = void (*)(HWND control, bool created);
void SetControlHostHook(ControlHostHook hook);

// The page window inside a control window; null for another window.
HWND PageWindowOf(HWND window);
// The text of the page shown (UTF-8), for tests.
std::string PageTextForTesting(HWND window);
// The vertical scroll position of the page, for tests.
int PageScrollForTesting(HWND window);
// Where the element with that id is drawn, in the page window's client
// coordinates; false when the page has no such element.
bool ElementRectForTesting(HWND window, const std::string& id, RECT& rect);

// How long the fetches of one navigation may take (default 30 s).
void SetFetchTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds FetchTimeout();

} // namespace platform::browser
