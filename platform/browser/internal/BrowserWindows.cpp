/*
 * Hosts a browser control as a pair of windows. The outer control window's procedure creates a
 * BrowserObject on WM_NCCREATE and records it in a process-wide map keyed by window handle. The
 * inner page window, created in WM_CREATE, draws the page and takes mouse and keyboard input. Each
 * free function looks the object up in that map under its lock and holds a reference only for the
 * length of the call. On WM_NCDESTROY the object drops its job, actions, sink and site, the host
 * hook is told, and the map's reference is released. Layout, painting and input all share
 * m_scrollY, which ScrollTo keeps between zero and the content height minus the page height.
 */
#include "platform/browser/internal/BrowserObject.h"

#include "platform/base/CodePage.h"
#include "platform/base/Lock.h"
#include "platform/browser/internal/PageFacts.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "platform/window/menus/Menu.h"
#include "platform/window/painting/Painting.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace platform::browser {

namespace {

// Width of the page's own scroll bar. It is taken off the page width whenever the bar is shown.
constexpr int kScrollBarWidth = 16;
// Inset of the page window inside the control on each side. It is also the number of one-pixel
// rings PaintControl draws. Both are zero when the host flags include DOCHOSTUIFLAG_NO3DBORDER.
constexpr int kBorder = 2;
// Pixels moved by one arrow key. One wheel notch moves one and a half of these.
constexpr int kLineStep = 40;
constexpr UINT kVkPrior = 0x21;
constexpr UINT kVkNext = 0x22;
// Command ids of the default context menu. TPM_RETURNCMD makes TrackPopupMenu return them
// directly, and zero means nothing was chosen.
constexpr UINT kMenuBack = 1;
constexpr UINT kMenuForward = 2;
constexpr UINT kMenuRefresh = 3;

// Shared by every control in the process. SetFetchTimeout keeps it at one millisecond or more.
std::atomic<long long> g_fetchTimeoutMs { 30000 };
// Called with true once a control's page window exists, and with false when the control window is
// destroyed.
std::atomic<ControlHostHook> g_hostHook { nullptr };

// Holds the reference each BrowserObject is created with. The reference is stored at WM_NCCREATE
// and released at WM_NCDESTROY.
struct Controls {
    platform::Lock lock;
    std::map<HWND, BrowserObject*> byWindow GUARDED_BY(lock);
};

Controls& AllControls()
{
    // Never deleted, so the map lasts for the whole process.
    static auto* controls = new Controls();
    return *controls;
}

// The control of a control window, with one reference.
ComPtr<BrowserObject> ControlOf(HWND window)
{
    Controls& controls = AllControls();
    platform::LockGuard guard(controls.lock);
    const auto found = controls.byWindow.find(window);
    // A window that is not a control, or one already past WM_NCDESTROY, gives an empty pointer.
    return found == controls.byWindow.end() ? ComPtr<BrowserObject>() : ComPtr<BrowserObject>(found->second);
}

LRESULT ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The object must be in the map before WM_CREATE arrives, because every later message,
    // WM_CREATE included, is routed through a map lookup.
    if (message == WM_NCCREATE) {
        auto* control = new BrowserObject(window);
        Controls& controls = AllControls();
        platform::LockGuard guard(controls.lock);
        controls.byWindow[window] = control;
        return DefWindowProc(window, message, wParam, lParam);
    }
    // Holding this reference keeps the object alive while its handler runs, even if the handler
    // destroys the window.
    ComPtr<BrowserObject> control = ControlOf(window);
    if (!control)
        return DefWindowProc(window, message, wParam, lParam);
    // The last message a window receives. The object is cleaned up while it is still reachable,
    // then removed from the map so that later lookups find no control.
    if (message == WM_NCDESTROY) {
        control->OnWindowDestroyed();
        if (ControlHostHook hook = g_hostHook.load())
            hook(window, false);
        BrowserObject* windowReference = nullptr;
        {
            Controls& controls = AllControls();
            platform::LockGuard guard(controls.lock);
            windowReference = controls.byWindow[window];
            controls.byWindow.erase(window);
        }
        // Released outside the lock. The reference held in control keeps the object alive until
        // this procedure returns.
        windowReference->Release();
        return DefWindowProc(window, message, wParam, lParam);
    }
    return control->ControlMessage(message, wParam, lParam);
}

LRESULT PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The page window has no object of its own and finds the control through its parent. The
    // handle comparison turns away any other child of a control window.
    ComPtr<BrowserObject> control = ControlOf(GetParent(window));
    if (!control || control->PageWindow() != window)
        return DefWindowProc(window, message, wParam, lParam);
    return control->PageMessage(message, wParam, lParam);
}

POINT PointOf(LPARAM lParam)
{
    // The coordinates are signed 16-bit values, so positions left of or above the window, as seen
    // under mouse capture, come out negative.
    return { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
}

bool Inside(const RECT& rect, POINT point)
{
    // Left and top edges are inside the rectangle; right and bottom edges are not.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

void RegisterBrowserClasses()
{
    static std::once_flag once;
    // Both classes are registered once per process, however many controls are created, and the
    // page-facts verbs are added at the same time.
    std::call_once(once, [] {
        WNDCLASS control {};
        control.style = CS_DBLCLKS;
        control.lpfnWndProc = ControlProcedure;
        control.hCursor = LoadCursor(nullptr, IDC_ARROW);
        control.lpszClassName = kWebBrowserClassName;
        RegisterClass(&control);
        WNDCLASS page {};
        page.style = CS_DBLCLKS;
        page.lpfnWndProc = PageProcedure;
        // There is no class cursor, so the page window sets the cursor itself on WM_SETCURSOR and
        // WM_MOUSEMOVE.
        page.hCursor = nullptr;
        page.lpszClassName = kPageWindowClassName;
        RegisterClass(&page);
        AddPageFactsVerbs();
    });
}

HWND CreateBrowserWindow(HWND parent, const RECT& rect, int id, DWORD style)
{
    // Registration happens on first use, so callers need not register the classes beforehand.
    RegisterBrowserClasses();
    // WS_CHILD is always added. The control id travels in the menu parameter, as child windows
    // expect.
    return CreateWindowEx(0, kWebBrowserClassName, "", style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

ComPtr<IWebBrowser2> BrowserOf(HWND window)
{
    return ComPtr<IWebBrowser2>(ControlOf(window).get());
}

HRESULT SetBrowserSite(HWND window, IUnknown* site)
{
    ComPtr<BrowserObject> control = ControlOf(window);
    // A window that is not a control gives E_INVALIDARG, and the site is left untouched.
    if (!control)
        return E_INVALIDARG;
    control->SetSite(site);
    return S_OK;
}

HRESULT SetBrowserEventSink(HWND window, IDispatch* sink)
{
    ComPtr<BrowserObject> control = ControlOf(window);
    if (!control)
        return E_INVALIDARG;
    control->SetSink(sink);
    return S_OK;
}

HWND PageWindowOf(HWND window)
{
    ComPtr<BrowserObject> control = ControlOf(window);
    return control ? control->PageWindow() : nullptr;
}

std::string PageTextForTesting(HWND window)
{
    ComPtr<BrowserObject> control = ControlOf(window);
    return control ? control->PageText() : std::string();
}

int PageScrollForTesting(HWND window)
{
    ComPtr<BrowserObject> control = ControlOf(window);
    return control ? control->ScrollY() : 0;
}

bool ElementRectForTesting(HWND window, const std::string& id, RECT& rect)
{
    ComPtr<BrowserObject> control = ControlOf(window);
    return control && control->ElementRect(id, rect);
}

bool BrowserObject::ElementRect(const std::string& id, RECT& rect) const
{
    if (!m_view || !m_view->ElementBox(id, rect))
        return false;
    // The view gives document coordinates. Subtracting the scroll offset turns them into client
    // coordinates of the page window.
    rect.top -= m_scrollY;
    rect.bottom -= m_scrollY;
    return true;
}

void SetControlHostHook(ControlHostHook hook)
{
    g_hostHook = hook;
}

void SetFetchTimeout(std::chrono::milliseconds timeout)
{
    // A zero or negative timeout becomes one millisecond.
    g_fetchTimeoutMs = std::max<long long>(1, timeout.count());
}

std::chrono::milliseconds FetchTimeout()
{
    return std::chrono::milliseconds(g_fetchTimeoutMs.load());
}

void BrowserObject::OnWindowDestroyed()
{
    // Set first, so that LayoutPage, the context menu and key handling do nothing from here on.
    m_destroyed = true;
    m_job.reset();
    m_actions.clear();
    // The sink and site are released while the window still exists, not when the last reference to
    // the object goes.
    m_sink = ComPtr<IDispatch>();
    m_site = ComPtr<IUnknown>();
}

LRESULT BrowserObject::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        RECT client {};
        GetClientRect(m_window, &client);
        // At first the page window fills the whole client area. LayoutPage then insets it by the
        // border.
        m_page = CreateWindowEx(0, kPageWindowClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
            m_window, nullptr, nullptr, nullptr);
        // Returning -1 makes window creation fail.
        if (m_page == nullptr)
            return -1;
        LayoutPage();
        if (ControlHostHook hook = g_hostHook.load())
            hook(m_window, true);
        return 0;
    }
    case WM_SIZE:
        LayoutPage();
        return 0;
    // Reports the background as erased. PaintControl and the page window's painting cover the
    // whole area.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintControl();
        return 0;
    case WM_SETFOCUS:
        if (m_page != nullptr)
            SetFocus(m_page);
        return 0;
    case WM_MOUSEWHEEL:
        // Forwarded so that the page does the scrolling whichever of the two windows receives the
        // wheel message.
        return m_page != nullptr ? SendMessage(m_page, message, wParam, lParam) : 0;
    case kLoadDoneMessage:
        OnLoadDone(static_cast<std::uint64_t>(wParam));
        return 0;
    case kPageActionsMessage:
        RunPageActions();
        return 0;
    case kPageFactsMessage:
        // lParam points to the caller's PageFactsQuery. SendMessage keeps that query alive until
        // this returns. Ask checks the answered flag, not this result.
        AnswerPageFacts(*reinterpret_cast<PageFactsQuery*>(lParam));
        return 1;
    default:
        return DefWindowProc(m_window, message, wParam, lParam);
    }
}

void BrowserObject::LayoutPage()
{
    if (m_page == nullptr || m_destroyed)
        return;
    RECT client {};
    GetClientRect(m_window, &client);
    // Example: a 400x300 client with the border gives a 396x296 page window.
    const int inset = (m_hostFlags & DOCHOSTUIFLAG_NO3DBORDER) ? 0 : kBorder;
    const int width = std::max(0, static_cast<int>(client.right) - 2 * inset);
    const int height = std::max(0, static_cast<int>(client.bottom) - 2 * inset);
    MoveWindow(m_page, inset, inset, width, height, TRUE);
    if (m_view) {
        m_view->Layout(width, height);
        // The view is first laid out at full width to learn the content height. If that height
        // needs a bar, the view is laid out again narrower, so text does not run under the bar. In
        // the 396x296 example, content taller than 296 gives a second layout at width 380.
        if (ScrollBarShown())
            m_view->Layout(std::max(width - kScrollBarWidth, 1), height);
    }
    // Re-clamps the offset, because a taller window or shorter content lowers the scroll limit.
    ScrollTo(m_scrollY);
    InvalidateRect(m_page, nullptr, TRUE);
}

bool BrowserObject::ScrollBarShown() const
{
    // DOCHOSTUIFLAG_SCROLL_NO hides the bar here, and ScrollTo holds the offset at zero.
    if (!m_view || (m_hostFlags & DOCHOSTUIFLAG_SCROLL_NO))
        return false;
    RECT client {};
    GetClientRect(m_page, &client);
    return m_view->ContentHeight() > client.bottom;
}

RECT BrowserObject::ScrollBarRect() const
{
    RECT client {};
    GetClientRect(m_page, &client);
    return { client.right - kScrollBarWidth, 0, client.right, client.bottom };
}

RECT BrowserObject::ThumbRect() const
{
    const RECT bar = ScrollBarRect();
    const int track = bar.bottom - bar.top;
    const int content = std::max(m_view ? m_view->ContentHeight() : 0, 1);
    // The thumb is track squared over content height long, at least 20 pixels, or the whole track
    // if the track is shorter. Its top moves with m_scrollY across the scroll range. Example: a
    // 300-pixel track and 1200-pixel content give a 75-pixel thumb. At m_scrollY 450, with range
    // 900, the top is (300-75)*450/900 = 112.
    const int thumb = std::clamp(track * track / content, std::min(20, track), track);
    // At least 1, so the division below never divides by zero.
    const int range = std::max(content - track, 1);
    const int top = (track - thumb) * m_scrollY / range;
    return { bar.left, bar.top + top, bar.right, bar.top + top + thumb };
}

void BrowserObject::ScrollTo(int y)
{
    RECT client {};
    GetClientRect(m_page, &client);
    // The offset may run from 0 to the content height minus the page height. With no view, or with
    // scrolling disabled, it can only be 0.
    const int limit = m_view && !(m_hostFlags & DOCHOSTUIFLAG_SCROLL_NO) ? std::max(0, m_view->ContentHeight() - static_cast<int>(client.bottom)) : 0;
    const int scrolled = std::clamp(y, 0, limit);
    // Repaints only on a real change, so repeated scrolls at either end cost nothing.
    if (scrolled != m_scrollY) {
        m_scrollY = scrolled;
        InvalidateRect(m_page, nullptr, FALSE);
    }
}

void BrowserObject::PaintControl()
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(m_window, &paint);
    if (!(m_hostFlags & DOCHOSTUIFLAG_NO3DBORDER)) {
        gfx::DcPainter painter(dc);
        if (painter) {
            RECT client {};
            GetClientRect(m_window, &client);
            cairo_t* cr = painter.cr();
            // A sunken frame: dark on the top and left, light below and right.
            cairo_set_line_width(cr, 1);
            // Ring 0 is the outer ring: mid grey on the top and left, white opposite. Ring 1 sits
            // inside it: dark grey on the top and left, light grey opposite.
            const double shades[2][3] = { { 0.5, 0.5, 0.5 }, { 0.25, 0.25, 0.25 } };
            for (int ring = 0; ring < kBorder; ++ring) {
                // The half-pixel offsets put each one-pixel line on pixel centres, so the lines
                // are drawn sharp.
                const double left = ring + 0.5;
                const double top = ring + 0.5;
                const double right = client.right - ring - 0.5;
                const double bottom = client.bottom - ring - 0.5;
                cairo_set_source_rgb(cr, shades[ring][0], shades[ring][1], shades[ring][2]);
                cairo_move_to(cr, left, bottom);
                cairo_line_to(cr, left, top);
                cairo_line_to(cr, right, top);
                cairo_stroke(cr);
                cairo_set_source_rgb(cr, ring == 0 ? 1.0 : 0.83, ring == 0 ? 1.0 : 0.83, ring == 0 ? 1.0 : 0.83);
                cairo_move_to(cr, right, top);
                cairo_line_to(cr, right, bottom);
                cairo_line_to(cr, left, bottom);
                cairo_stroke(cr);
            }
        }
    }
    EndPaint(m_window, &paint);
}

void BrowserObject::PaintPage()
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(m_page, &paint);
    {
        gfx::DcPainter painter(dc);
        if (painter) {
            cairo_t* cr = painter.cr();
            RECT client {};
            GetClientRect(m_page, &client);
            // Only the invalid rectangle is cleared to white, and the view then draws over it.
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
                paint.rcPaint.bottom - paint.rcPaint.top);
            cairo_fill(cr);
            const bool bar = ScrollBarShown();
            if (m_view) {
                cairo_save(cr);
                // The view is clipped to the area left of the bar, so it cannot paint under the
                // bar.
                const int width = bar ? client.right - kScrollBarWidth : client.right;
                cairo_rectangle(cr, 0, 0, width, client.bottom);
                cairo_clip(cr);
                RECT clip = paint.rcPaint;
                clip.right = std::min<LONG>(clip.right, width);
                m_view->Draw(cr, 0, m_scrollY, clip);
                cairo_restore(cr);
            }
            if (bar) {
                const RECT track = ScrollBarRect();
                cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
                cairo_rectangle(cr, track.left, track.top, track.right - track.left, track.bottom - track.top);
                cairo_fill(cr);
                const RECT thumb = ThumbRect();
                cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
                // The thumb is drawn inset two pixels at its sides and one pixel at its ends.
                cairo_rectangle(cr, thumb.left + 2, thumb.top + 1, thumb.right - thumb.left - 4, thumb.bottom - thumb.top - 2);
                cairo_fill(cr);
            }
        }
    }
    EndPaint(m_page, &paint);
}

void BrowserObject::ShowDefaultContextMenu(POINT screen)
{
    HMENU menu = CreatePopupMenu();
    // Back and forward are greyed out when their history lists are empty.
    AppendMenu(menu, MF_STRING | (m_back.empty() ? MF_GRAYED : 0), kMenuBack, GBK("后退(&B)"));
    AppendMenu(menu, MF_STRING | (m_forward.empty() ? MF_GRAYED : 0), kMenuForward, GBK("前进(&O)"));
    AppendMenu(menu, MF_STRING, kMenuRefresh, GBK("刷新(&F)"));
    // TPM_RETURNCMD makes this call return the chosen id, or zero, instead of posting WM_COMMAND.
    const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_page, nullptr);
    DestroyMenu(menu);
    switch (chosen) {
    case kMenuBack:
        GoBack();
        break;
    case kMenuForward:
        GoForward();
        break;
    case kMenuRefresh:
        Refresh();
        break;
    default:
        break;
    }
}

// Returns true when the key was used, so that PageMessage skips DefWindowProc.
bool BrowserObject::HandleKey(WPARAM key)
{
    RECT client {};
    GetClientRect(m_page, &client);
    const bool control = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_F5:
        Refresh();
        return true;
    case VK_UP:
        ScrollTo(m_scrollY - kLineStep);
        return true;
    case VK_DOWN:
        ScrollTo(m_scrollY + kLineStep);
        return true;
    case kVkPrior:
        // kVkPrior and kVkNext (and space) move by the full height of the page window.
        ScrollTo(m_scrollY - client.bottom);
        return true;
    case kVkNext:
    case VK_SPACE:
        ScrollTo(m_scrollY + client.bottom);
        return true;
    case VK_HOME:
        ScrollTo(0);
        return true;
    case VK_END:
        // ScrollTo clamps this to the last full page.
        ScrollTo(m_view ? m_view->ContentHeight() : 0);
        return true;
    default:
        // Ctrl+N queues a new-window action for the current address instead of acting on it at
        // once.
        if (control && key == 'N') {
            Queue({ PageAction::Kind::NewWindow, m_current });
            return true;
        }
        return false;
    }
}

LRESULT BrowserObject::PageMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintPage();
        return 0;
    // The control's WM_SIZE does the page layout, so the page window ignores its own size change.
    case WM_SIZE:
        return 0;
    case WM_SETCURSOR:
        // Uses the hand cursor while m_overLink is set, and the arrow otherwise.
        SetCursor(LoadCursor(nullptr, m_overLink ? IDC_HAND : IDC_ARROW));
        return TRUE;
    case WM_MOUSEMOVE: {
        const POINT point = PointOf(lParam);
        // Leave tracking fires only once, so it is armed again on the first move after each
        // WM_MOUSELEAVE.
        if (!m_trackingLeave) {
            TRACKMOUSEEVENT track { sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_page, 0 };
            m_trackingLeave = TrackMouseEvent(&track) != FALSE;
        }
        // While the thumb is dragged, its top follows the pointer minus the grab offset and maps
        // linearly onto the scroll range. The view sees none of these moves. Example: a 300-pixel
        // bar and a 75-pixel thumb leave 225 pixels of travel. Content of 1200 gives a range of
        // 900, so a thumb top at 100 scrolls to 400.
        if (m_draggingThumb) {
            const RECT bar = ScrollBarRect();
            const RECT thumb = ThumbRect();
            const int track = (bar.bottom - bar.top) - (thumb.bottom - thumb.top);
            const int range = std::max((m_view ? m_view->ContentHeight() : 0) - static_cast<int>(bar.bottom - bar.top), 0);
            // Skips the division when the thumb fills the whole bar.
            if (track > 0)
                ScrollTo((point.y - m_dragOffset - bar.top) * range / track);
            return 0;
        }
        if (m_view && m_view->MouseMove(point.x, point.y, 0, m_scrollY))
            InvalidateRect(m_page, nullptr, FALSE);
        // The page tells what lies under the pointer only now, after
        // WM_SETCURSOR set the cursor for the last position.
        SetCursor(LoadCursor(nullptr, m_overLink ? IDC_HAND : IDC_ARROW));
        return 0;
    }
    case WM_MOUSELEAVE:
        // Cleared so that the next move arms leave tracking again.
        m_trackingLeave = false;
        m_overLink = false;
        if (m_view && m_view->MouseLeave())
            InvalidateRect(m_page, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(m_page);
        const POINT point = PointOf(lParam);
        // Clicks on the bar never reach the view. A click on the thumb starts a drag; a click
        // elsewhere on the bar pages up or down towards the click.
        if (ScrollBarShown() && Inside(ScrollBarRect(), point)) {
            const RECT thumb = ThumbRect();
            RECT client {};
            GetClientRect(m_page, &client);
            if (Inside(thumb, point)) {
                m_draggingThumb = true;
                // The distance from the thumb's top to the grab point, kept so the thumb does not
                // jump when the drag starts.
                m_dragOffset = point.y - thumb.top;
                // Capture keeps moves and the button release coming while the pointer is outside
                // the window.
                SetCapture(m_page);
            } else {
                ScrollTo(m_scrollY + (point.y < thumb.top ? -client.bottom : client.bottom));
            }
            return 0;
        }
        // Captured so that the view also sees the release when it happens outside the window.
        SetCapture(m_page);
        if (m_view && m_view->MouseDown(point.x, point.y, 0, m_scrollY))
            InvalidateRect(m_page, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONUP: {
        ReleaseCapture();
        if (m_draggingThumb) {
            m_draggingThumb = false;
            return 0;
        }
        const POINT point = PointOf(lParam);
        if (m_view && m_view->MouseUp(point.x, point.y, 0, m_scrollY))
            InvalidateRect(m_page, nullptr, FALSE);
        return 0;
    }
    // Ends a thumb drag when capture moves to another window.
    case WM_CAPTURECHANGED:
        m_draggingThumb = false;
        return 0;
    case WM_RBUTTONUP: {
        POINT screen = PointOf(lParam);
        ClientToScreen(m_page, &screen);
        // A UI handler that answers S_OK takes over the context menu. Otherwise the default menu
        // is shown.
        if (ComPtr<IDocHostUIHandler> handler = UiHandler()) {
            if (handler->ShowContextMenu(CONTEXT_MENU_DEFAULT, &screen, nullptr, nullptr) == S_OK)
                return 0;
        }
        // Checked after the handler returns, because the control may have been destroyed in the
        // meantime.
        if (!m_destroyed)
            ShowDefaultContextMenu(screen);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // Each notch of WHEEL_DELTA moves 3 * kLineStep / 2 = 60 pixels. A forward turn has a
        // positive delta and scrolls up. The division by WHEEL_DELTA comes first, so a delta
        // smaller than one notch moves nothing.
        ScrollTo(m_scrollY - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3 * kLineStep / 2);
        return 0;
    case WM_KEYDOWN: {
        // The handler sees the key first and can take it as an accelerator by returning S_OK.
        // After that, HandleKey runs, and then DefWindowProc.
        MSG key { m_page, message, wParam, lParam, 0, { 0, 0 } };
        if (ComPtr<IDocHostUIHandler> handler = UiHandler()) {
            if (handler->TranslateAccelerator(&key, nullptr, 0) == S_OK)
                return 0;
        }
        if (!m_destroyed && HandleKey(wParam))
            return 0;
        return DefWindowProc(m_page, message, wParam, lParam);
    }
    default:
        return DefWindowProc(m_page, message, wParam, lParam);
    }
}

} // namespace platform::browser
