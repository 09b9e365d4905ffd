/*
 * Default message handling for every window: frame size and hit testing, focus on activation,
 * text, font and icon storage, background erasing, close and system commands, help and wheel
 * messages passed up to parents, cursors, and WM_MOVE and WM_SIZE after a position change. The
 * font and icon slots live in the window's record and are read and written under the window system
 * lock; repainting and display updates run only after that lock is released. Messages not listed
 * return 0.
 */
#include "platform/window/core/Window.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/core/internal/MoveSizeLoop.h"
#include "platform/window/core/internal/WindowHelpers.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/display/Display.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"

using namespace platform::window;

namespace {

// DefWindowProc's frame: WS_BORDER alone takes one pixel on each side;
// captions and thick frames take none on the headless display.
int BorderWidth(DWORD style)
{
    // WS_CAPTION includes WS_BORDER, so only a border without the dialog frame bit counts.
    return (style & WS_CAPTION) == WS_BORDER ? 1 : 0;
}

void DeflateForFrame(HWND window, RECT& rect)
{
    int border = BorderWidth(static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)));
    rect.left += border;
    rect.top += border;
    rect.right -= border;
    rect.bottom -= border;
    // A window narrower than its border gets an empty rect rather than an inverted one: width 1
    // gives left 1 and right 1.
    if (rect.right < rect.left)
        rect.right = rect.left;
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
}

LRESULT HitTest(HWND window, LPARAM lParam)
{
    POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    RECT rect {};
    GetWindowRect(window, &rect);
    // The window rect includes its left and top edges and excludes its right and bottom ones.
    if (point.x < rect.left || point.x >= rect.right || point.y < rect.top || point.y >= rect.bottom)
        return HTNOWHERE;
    POINT client = point;
    ScreenToClient(window, &client);
    RECT clientRect {};
    GetClientRect(window, &clientRect);
    if (client.x >= 0 && client.y >= 0 && client.x < clientRect.right && client.y < clientRect.bottom)
        return HTCLIENT;
    // Any part of the window outside the client area counts as border; no caption or sizing codes
    // are returned.
    return HTBORDER;
}

WNDCLASS ClassOf(HWND window)
{
    // A window with no record yields an empty WNDCLASS, so its cursor and background brush are
    // null.
    return WithWindowRecord(window, WNDCLASS {}, [](WindowRecord& record) { return record.windowClass->info; });
}

HBRUSH DefaultControlBrush()
{
    // Created once on first use and kept for the life of the process.
    static HBRUSH brush = CreateSolidBrush(RGB(240, 240, 240));
    return brush;
}

HBRUSH DefaultEditBrush()
{
    static HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    return brush;
}

LRESULT SetCursorDefault(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (GetWindowLong(window, GWL_STYLE) & WS_CHILD) {
        // A parent that answers TRUE decides the cursor for its child.
        HWND parent = GetParent(window);
        if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
    }
    // The hit code is read as a signed short so that negative codes stay negative.
    LRESULT hit = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
    if (hit == HTCLIENT) {
        if (HCURSOR cursor = ClassOf(window).hCursor) {
            SetCursor(cursor);
            return TRUE;
        }
    }
    return FALSE;
}

void SendMoveAndSize(HWND window, const WINDOWPOS& pos)
{
    if (!(pos.flags & SWP_NOMOVE)) {
        POINT origin {};
        ClientToScreen(window, &origin);
        // WM_MOVE carries the client origin in parent coordinates for a child and in screen
        // coordinates otherwise.
        if (GetWindowLong(window, GWL_STYLE) & WS_CHILD)
            ScreenToClient(GetParent(window), &origin);
        SendMessage(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    }
    if (!(pos.flags & SWP_NOSIZE)) {
        RECT client {};
        GetClientRect(window, &client);
        DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
        // Minimised is checked before maximised.
        WPARAM kind = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(window, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    }
}

void PaintDefault(HWND window)
{
    PAINTSTRUCT paint {};
    // BeginPaint and EndPaint run even when nothing is drawn, so the update region is validated
    // either way.
    HDC dc = BeginPaint(window, &paint);
    if (dc && IsIconic(window)) {
        HICON icon = reinterpret_cast<HICON>(SendMessage(window, WM_GETICON, ICON_BIG, 0));
        if (icon)
            DrawIcon(dc, 0, 0, icon);
    }
    EndPaint(window, &paint);
}

} // namespace

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages for a handle that is not a live window return 0.
    if (!IsWindow(window))
        return 0;
    // Every WM_CTLCOLOR message gets black text; edits get a white background and brush, all other
    // controls a light grey one.
    if (IsCtlColorMessage(message)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 0));
        bool edit = message == WM_CTLCOLOREDIT;
        SetBkColor(dc, edit ? RGB(255, 255, 255) : RGB(240, 240, 240));
        return reinterpret_cast<LRESULT>(edit ? DefaultEditBrush() : DefaultControlBrush());
    }
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_NCCALCSIZE:
        // A non-zero wParam means an NCCALCSIZE_PARAMS whose first rect is the window rect;
        // otherwise lParam is a single RECT. Either one comes back shrunk to the client area.
        if (wParam)
            DeflateForFrame(window, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]);
        else if (lParam)
            DeflateForFrame(window, *reinterpret_cast<RECT*>(lParam));
        return 0;
    case WM_NCHITTEST:
        return HitTest(window, lParam);
    case WM_NCACTIVATE:
        return TRUE;
    case WM_CANCELMODE:
        if (GetCapture() == window)
            ReleaseCapture();
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window)) {
            HWND focus = GetFocus();
            // Focus stays where it is when it already belongs to the window or one of its
            // children.
            if (focus != window && !IsChild(window, focus))
                SetFocus(window);
        }
        return 0;
    case WM_SETTEXT:
        StoreWindowText(window, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return CopyWindowText(window, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return StoredTextLength(window);
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_SETICON:
    case WM_GETICON: {
        HGDIOBJ previous = nullptr;
        {
            WindowSystem& system = WindowSystem::Get();
            platform::LockGuard guard(WindowSystemLock());
            WindowRecord* record = system.FindLocked(window);
            // A window without a record answers 0 to all four messages.
            if (!record)
                return 0;
            if (message == WM_GETFONT)
                return reinterpret_cast<LRESULT>(record->font);
            if (message == WM_SETFONT) {
                record->font = reinterpret_cast<HFONT>(wParam);
            } else {
                // ICON_BIG uses slot 1 and any other wParam slot 0; both icon messages return the
                // slot's previous icon, while WM_SETFONT returns null because previous is never
                // set for it.
                HICON& slot = record->icons[wParam == ICON_BIG ? 1 : 0];
                previous = reinterpret_cast<HGDIOBJ>(slot);
                if (message == WM_SETICON)
                    slot = reinterpret_cast<HICON>(lParam);
            }
        }
        // A non-zero low word of lParam asks for a redraw; this and the display notice run after
        // the lock has been released.
        if (message == WM_SETFONT && LOWORD(lParam))
            InvalidateRect(window, nullptr, TRUE);
        if (message == WM_SETICON)
            CurrentDisplay()->WindowChanged(window);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_PAINT:
        PaintDefault(window);
        return 0;
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: {
        HBRUSH brush = ClassOf(window).hbrBackground;
        // With no class brush nothing is erased, and 0 tells the caller the background still needs
        // drawing.
        if (!brush)
            return 0;
        RECT client {};
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off; commands not listed do nothing.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        case SC_MOVE:
            RunMoveSizeLoop(window, HTCAPTION);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(window, SW_SHOWMAXIMIZED);
            return 0;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            return 0;
        default:
            return 0;
        }
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4) {
            // Alt+F4 closes the top-level ancestor, not the child that received the key.
            HWND top = GetAncestor(window, GA_ROOT);
            SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F1) {
            HELPINFO help {};
            help.cbSize = sizeof(help);
            help.iContextType = HELPINFO_WINDOW;
            help.iCtrlId = GetDlgCtrlID(window);
            help.hItemHandle = reinterpret_cast<HANDLE>(window);
            GetCursorPos(&help.MousePos);
            // The help request goes to the window itself, so its own procedure, or this default
            // one, can pass it up.
            SendMessage(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        }
        return 0;
    case WM_HELP:
    case WM_MOUSEWHEEL:
        // Passed up to the parent until someone handles it.
        if (GetWindowLong(window, GWL_STYLE) & WS_CHILD)
            return SendMessage(GetParent(window), message, wParam, lParam);
        // A top-level window ends the chain: WM_HELP reports it handled, and the wheel returns 0.
        return message == WM_HELP ? TRUE : 0;
    case WM_SETCURSOR:
        return SetCursorDefault(window, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        // The hit code from wParam is handed to the move/size loop, as SC_MOVE hands it HTCAPTION.
        RunMoveSizeLoop(window, static_cast<LRESULT>(wParam));
        return 0;
    case WM_WINDOWPOSCHANGED:
        // lParam must point at the WINDOWPOS, whose SWP_NOMOVE and SWP_NOSIZE flags decide which
        // of WM_MOVE and WM_SIZE are sent.
        SendMoveAndSize(window, *reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    default:
        return 0;
    }
}
