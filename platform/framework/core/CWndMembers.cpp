// The window-function members of `CWnd`: thin calls of the window system
// on the object's handle.

#include "platform/framework/core/CWnd.h"
#include "platform/framework/gdi/CDC.h"
#include "platform/framework/gdi/CGdiObject.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"

// Each place object carries one of the z-order constants as its handle, so
// SetWindowPos(&CWnd::wndTopMost, ...) passes that constant as the insert-after value.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// Stores the value without binding it, so FromHandlePermanent finds no object for a place.
CWnd::CWnd(HWND place)
    : m_hWnd(place)
{
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::GetClientRect(LPRECT rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    ::ScreenToClient(m_hWnd, point);
}

// A RECT is laid out as two POINTs, top-left then bottom-right, so mapping two points converts
// both corners in one call.
void CWnd::ScreenToClient(LPRECT rect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ClientToScreen(LPPOINT point) const
{
    ::ClientToScreen(m_hWnd, point);
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    // Turns corners into a size: left 10, top 20, right 110, bottom 70 moves to (10, 20) with
    // width 100 and height 50.
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags)
{
    // A null insertAfter passes a null handle, the value HWND_TOP also has.
    return ::SetWindowPos(m_hWnd, insertAfter != nullptr ? insertAfter->m_hWnd : nullptr, x, y, width, height, flags);
}

BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const
{
    return ::IsZoomed(m_hWnd);
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    RECT area {};
    HWND against = alternateOwner != nullptr ? alternateOwner->m_hWnd : nullptr;
    const bool child = GetStyle() & WS_CHILD;
    // Without an alternate owner, a child centres against its parent and a top-level window
    // against its owner, which may be null.
    if (against == nullptr)
        against = child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    // A child is placed in its parent's client coordinates, so its area starts as the parent's
    // client rectangle; a top-level window uses its reference window only while that is visible
    // and not minimised, else the work area.
    if (child) {
        ::GetClientRect(::GetParent(m_hWnd), &area);
        // An alternate window's screen rectangle is mapped into the parent's client coordinates.
        if (against != ::GetParent(m_hWnd)) {
            ::GetWindowRect(against, &area);
            ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&area), 2);
        }
    } else if (against != nullptr && ::IsWindowVisible(against) && !::IsIconic(against)) {
        ::GetWindowRect(against, &area);
    } else {
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    }
    CRect own;
    GetWindowRect(own);
    // The offset is half the room left over: an area from 0 to 1000 and a 300-wide window give x =
    // 0 + (1000 - 300) / 2 = 350; a window wider than the area gets a negative offset.
    const int x = area.left + (area.right - area.left - own.Width()) / 2;
    const int y = area.top + (area.bottom - area.top - own.Height()) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

int CWnd::SetWindowRgn(HRGN region, BOOL redraw)
{
    return ::SetWindowRgn(m_hWnd, region, redraw);
}

void CWnd::Invalidate(BOOL erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase)
{
    ::InvalidateRect(m_hWnd, rect, erase);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn* region, UINT flags)
{
    return ::RedrawWindow(m_hWnd, rect, region != nullptr ? HRGN(*region) : nullptr, flags);
}

CDC* CWnd::GetDC()
{
    // The wrapper's device context must go back through ReleaseDC on this same window.
    return CDC::FromHandle(::GetDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* dc)
{
    // A null wrapper releases nothing and yields 0.
    return dc != nullptr ? ::ReleaseDC(m_hWnd, dc->GetSafeHdc()) : 0;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC callback)
{
    // With no callback the timer arrives as WM_TIMER carrying `id`; an id already running restarts
    // with the new interval.
    return ::SetTimer(m_hWnd, id, elapse, callback);
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

CWnd* CWnd::SetFocus()
{
    // Answers the window that had the focus before, null when none did.
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetTopLevelParent() const
{
    // GA_ROOT follows parents only, not owners, so an owned popup is its own top-level parent.
    return FromHandle(::GetAncestor(m_hWnd, GA_ROOT));
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

namespace {

BOOL ModifyLong(HWND window, int index, DWORD remove, DWORD add, UINT flags)
{
    const auto style = static_cast<DWORD>(GetWindowLong(window, index));
    // Removal comes before addition, so a bit named in both ends up set. WS_CHILD | WS_VISIBLE
    // with remove WS_BORDER and add 0 stays the same, so the call answers FALSE and writes
    // nothing.
    const DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    // The style is written before SetWindowPos so a flag such as SWP_FRAMECHANGED works from the
    // new bits.
    SetWindowLong(window, index, static_cast<LONG>(changed));
    if (flags != 0)
        SetWindowPos(window, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

void CWnd::SetWindowText(LPCSTR text)
{
    ::SetWindowText(m_hWnd, text);
}

int CWnd::GetWindowText(LPSTR text, int size) const
{
    return ::GetWindowText(m_hWnd, text, size);
}

void CWnd::GetWindowText(CString& text) const
{
    const int length = GetWindowTextLength();
    // One extra byte for the terminator GetWindowText writes: a title "Save" gives length 4 and a
    // 5-byte buffer.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    const int copied = ::GetWindowText(m_hWnd, buffer.data(), length + 1);
    // Cut to what was copied, so a failed or empty read leaves an empty string.
    buffer.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    text = CString(buffer.c_str(), static_cast<int>(buffer.size()));
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLength(m_hWnd);
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    // The handle goes in wParam and the redraw flag in lParam; a null font sends a null handle.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font != nullptr ? HFONT(*font) : nullptr), redraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}
