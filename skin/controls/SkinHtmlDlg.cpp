/*
 * Gives the DHTML dialog the borderless skinned behaviour. The constructor stores the page URL and
 * the host flags. OnInitDialog removes the caption, records whether the template has a sizing
 * frame and subclasses the browser host window. Left presses reported by WM_PARENTNOTIFY then
 * reach OnPagePress, which posts a caption drag when the cursor is in the band. A process-wide
 * locked map ties each browser window to its dialog and previous procedure, and the entry is
 * removed at WM_NCDESTROY.
 */
#include "skin/controls/SkinHtmlDlg.h"

#include "platform/base/Lock.h"
#include "platform/base/Rectangles.h"
#include "platform/framework/browser/OleControlSite.h"
#include "platform/window/core/Window.h"
#include "platform/window/input/Input.h"

#include <map>

namespace {

struct SubclassedBrowser {
    WNDPROC previous = nullptr;
    CSkinHtmlDlg* dialog = nullptr;
};

// Browser window -> what its subclass procedure needs. An entry lives
// from the subclassing to the window's WM_NCDESTROY, so a handle the
// system reuses is never taken for an old dialog's browser.
struct BrowserMap {
    platform::Lock lock;
    std::map<HWND, SubclassedBrowser> windows GUARDED_BY(lock);
};

BrowserMap& TheBrowserMap()
{
    // Allocated once and never deleted, so the map stays usable however late a browser window gets
    // messages.
    static auto* map = new BrowserMap;
    return *map;
}

// Copies the entry out under the lock so that the caller can use it after the lock is released.
// With forget set, the entry is also removed. An unknown window returns false.
bool FindBrowser(HWND window, SubclassedBrowser& found, bool forget)
{
    BrowserMap& map = TheBrowserMap();
    platform::LockGuard guard(map.lock);
    const auto entry = map.windows.find(window);
    if (entry == map.windows.end())
        return false;
    found = entry->second;
    if (forget)
        map.windows.erase(entry);
    return true;
}

} // namespace

BEGIN_MESSAGE_MAP(CSkinHtmlDlg, CDHtmlDialog)
ON_WM_NCACTIVATE()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_LBUTTONDOWN()
ON_WM_GETMINMAXINFO()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CSkinHtmlDlg::CSkinHtmlDlg(UINT templateId, CWnd* parent, LPCSTR pageUrl)
    : CDHtmlDialog(templateId, parent)
{
    m_strCurrentUrl = pageUrl != nullptr ? pageUrl : "";
    m_dwHostFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_THEME;
}

BOOL CSkinHtmlDlg::OnInitDialog()
{
    // Control containment must be on before the browser control is created in the base
    // OnInitDialog.
    AfxEnableControlContainer();
    CDHtmlDialog::OnInitDialog();
    // Without a window or a browser there is nothing to restyle or subclass.
    if (m_hWnd == nullptr || !m_pBrowserApp)
        return TRUE;
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    m_bResizable = (GetStyle() & WS_THICKFRAME) != 0;
    SubclassBrowserWindow();
    if (!m_bAllowDrop)
        m_pBrowserApp->put_RegisterAsDropTarget(VARIANT_FALSE);
    return TRUE;
}

void CSkinHtmlDlg::SubclassBrowserWindow()
{
    HWND browser = m_wndBrowser.GetSafeHwnd();
    BrowserMap& map = TheBrowserMap();
    platform::LockGuard guard(map.lock);
    // A window already in the map is not subclassed again. A second pass would record this
    // procedure as its own previous one and recurse without end.
    if (map.windows.count(browser) != 0)
        return;
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(browser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSkinHtmlDlg::BrowserHostSubclassProc)));
    map.windows[browser] = { previous, this };
}

LRESULT CSkinHtmlDlg::BrowserHostSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SubclassedBrowser browser;
    // A window that is not, or no longer, in the map gets the default procedure.
    if (!FindBrowser(window, browser, message == WM_NCDESTROY))
        return ::DefWindowProc(window, message, wParam, lParam);
    // A child of the browser window, such as the page, received a left press.
    if (message == WM_PARENTNOTIFY && LOWORD(wParam) == WM_LBUTTONDOWN)
        browser.dialog->OnPagePress();
    // The original procedure is restored before it handles WM_NCDESTROY itself.
    if (message == WM_NCDESTROY)
        SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(browser.previous));
    return CallWindowProc(browser.previous, window, message, wParam, lParam);
}

void CSkinHtmlDlg::OnPagePress()
{
    POINT point {};
    // The press happened in a child window, so its position comes from the cursor, converted to
    // the dialog's client coordinates.
    GetCursorPos(&point);
    ScreenToClient(&point);
    if (m_nCaptionHeight != 0 && point.y <= m_nCaptionHeight && !PtInRect(&m_rcKept, point))
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

BOOL CSkinHtmlDlg::PreTranslateMessage(MSG* message)
{
    // Esc and F5 key-downs end here and never reach the dialog's own processing.
    if (message->message == WM_KEYDOWN && (message->wParam == VK_ESCAPE || message->wParam == VK_F5))
        return TRUE;
    return CDHtmlDialog::PreTranslateMessage(message);
}

BOOL CSkinHtmlDlg::CanAccessExternal()
{
    // Lets page scripts reach the external object.
    return TRUE;
}

HRESULT CSkinHtmlDlg::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    // S_OK tells the browser the menu was handled, so none is shown.
    return S_OK;
}

HRESULT CSkinHtmlDlg::TranslateAccelerator(LPMSG message, const GUID* commandGroup, DWORD commandId)
{
    if (message != nullptr && message->message == WM_KEYDOWN) {
        const WPARAM key = message->wParam;
        // The high bit of GetKeyState is set while Ctrl is down.
        const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        if ((control && (key == 'N' || key == 'F' || key == 'P')) || key == VK_F1 || key == VK_F5
            || (key == VK_ESCAPE && m_bSwallowEsc) || (key == VK_RETURN && m_bSwallowEnter))
            return S_OK;
    }
    return CDHtmlDialog::TranslateAccelerator(message, commandGroup, commandId);
}

BOOL CSkinHtmlDlg::OnNcActivate(BOOL)
{
    // Activation goes ahead without the default handler, so no frame is painted.
    return TRUE;
}

// The client area is the whole window.
void CSkinHtmlDlg::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {}

void CSkinHtmlDlg::OnNcPaint() {}

void CSkinHtmlDlg::OnLButtonDown(UINT, CPoint point)
{
    // Presses on the dialog's own surface only start resizing. Dragging by the band goes through
    // the browser window's notifications.
    Default();
    if (m_bResizable)
        OnResizeButtonDown(m_hWnd, point.x, point.y);
}

void CSkinHtmlDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    LimitTrackSize(info);
    Default();
}

void CSkinHtmlDlg::OnSize(UINT type, int width, int height)
{
    // The base handler runs first, and then the region is renewed for the new size.
    CDHtmlDialog::OnSize(type, width, height);
    ApplyRoundCorners(m_hWnd);
    Invalidate(TRUE);
}

void CSkinHtmlDlg::OnMouseMove(UINT flags, CPoint point)
{
    if (!OnResizeHover(m_hWnd, flags, point.x, point.y))
        Default();
}

BOOL CSkinHtmlDlg::OnEraseBkgnd(CDC*)
{
    // The background is never erased here.
    return TRUE;
}

void CSkinHtmlDlg::OnLButtonDblClk(UINT, CPoint point)
{
    // The helper is given the band height and decides what a double-click at this point does.
    OnCaptionDoubleClick(m_hWnd, m_nCaptionHeight, point.x, point.y);
    Default();
}
