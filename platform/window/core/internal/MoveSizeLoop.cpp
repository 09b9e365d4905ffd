/*
 * Runs a modal drag that moves or resizes a window: RunMoveSizeLoop captures the pointer, then for
 * each mouse message to the window recomputes the rect from the start rect and the pointer's
 * offset from the anchor, and places it through SetWindowPos. Track serves both modes, with
 * EdgesOf choosing which edges a size code moves, and WM_GETMINMAXINFO limits apply only when
 * sizing. The loop ends on button-up, Esc, lost capture, window destruction or WM_QUIT, and once
 * entered it always sends WM_EXITSIZEMOVE after WM_ENTERSIZEMOVE.
 */
#include "platform/window/core/internal/MoveSizeLoop.h"

#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"

#include <algorithm>

namespace platform::window {

namespace {

struct Edges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

// Corners set two edges; any other code sets none, which RunMoveSizeLoop treats as not sizing.
Edges EdgesOf(LRESULT hit)
{
    switch (hit) {
    case HTLEFT:
        return { true, false, false, false };
    case HTRIGHT:
        return { false, false, true, false };
    case HTTOP:
        return { false, true, false, false };
    case HTBOTTOM:
        return { false, false, false, true };
    case HTTOPLEFT:
        return { true, true, false, false };
    case HTTOPRIGHT:
        return { false, true, true, false };
    case HTBOTTOMLEFT:
        return { true, false, false, true };
    case HTBOTTOMRIGHT:
        return { false, false, true, true };
    default:
        return {};
    }
}

// The window rectangle in the coordinates SetWindowPos takes.
RECT PlacementRect(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    // A child's rect goes from screen coordinates into its parent's client coordinates, the frame
    // SetWindowPos places children in.
    if (GetWindowLong(window, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

RECT Track(const RECT& start, LRESULT hit, int dx, int dy, const MINMAXINFO& limits)
{
    RECT rect = start;
    if (hit == HTCAPTION) {
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
        return rect;
    }
    Edges edges = EdgesOf(hit);
    int minWidth = std::max<int>(limits.ptMinTrackSize.x, 0);
    int minHeight = std::max<int>(limits.ptMinTrackSize.y, 0);
    // Maximums are raised to at least the minimums so std::clamp's lower bound never exceeds its
    // upper. Example: start left 100, right 300, minimum width 50; dragging the left edge by +180
    // clamps left to 250, leaving width 50 while the right edge stays put.
    int maxWidth = std::max<int>(limits.ptMaxTrackSize.x, minWidth);
    int maxHeight = std::max<int>(limits.ptMaxTrackSize.y, minHeight);
    if (edges.left)
        rect.left = std::clamp<LONG>(start.left + dx, start.right - maxWidth, start.right - minWidth);
    if (edges.right)
        rect.right = std::clamp<LONG>(start.right + dx, start.left + minWidth, start.left + maxWidth);
    if (edges.top)
        rect.top = std::clamp<LONG>(start.top + dy, start.bottom - maxHeight, start.bottom - minHeight);
    if (edges.bottom)
        rect.bottom = std::clamp<LONG>(start.bottom + dy, start.top + minHeight, start.top + maxHeight);
    return rect;
}

void Place(HWND window, const RECT& rect)
{
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void RunMoveSizeLoop(HWND window, LRESULT hit)
{
    bool sizing = EdgesOf(hit).left || EdgesOf(hit).right || EdgesOf(hit).top || EdgesOf(hit).bottom;
    if ((hit != HTCAPTION && !sizing) || !IsWindow(window))
        return;
    // The high bit of GetKeyState means the left button is down; with it up the loop does not
    // start.
    if (!(GetKeyState(VK_LBUTTON) & 0x8000))
        return;
    MINMAXINFO limits {};
    // Default maximum tracking is four times the virtual screen; the minimum stays 0 unless
    // WM_GETMINMAXINFO sets one.
    limits.ptMaxTrackSize = { GetSystemMetrics(SM_CXSCREEN) * 4, GetSystemMetrics(SM_CYSCREEN) * 4 };
    if (sizing)
        SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    POINT anchor {};
    GetCursorPos(&anchor);
    RECT start = PlacementRect(window);
    SetCapture(window);
    SendMessage(window, WM_ENTERSIZEMOVE, 0, 0);
    MSG msg {};
    while (IsWindow(window) && GetCapture() == window) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // WM_QUIT is posted again so the caller's own loop still sees it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        bool pointer = msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP;
        if (pointer && msg.hwnd == window) {
            // Each step is computed from the start rect, not the last one, so clamping never
            // accumulates.
            Place(window, Track(start, hit, msg.pt.x - anchor.x, msg.pt.y - anchor.y, limits));
            if (msg.message == WM_LBUTTONUP)
                break;
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            Place(window, start);
            break;
        }
        // Other keys are swallowed during the drag.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (GetCapture() == window)
        ReleaseCapture();
    SendMessage(window, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace platform::window
