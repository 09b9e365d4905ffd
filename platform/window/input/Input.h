#pragma once

// Focus, capture, activation, the cursor, key state and mouse-leave
// tracking.
//
// Mouse input goes to the capture window, else to the topmost visible,
// enabled window under the point, honouring window regions and
// HTTRANSPARENT (WindowFromPoint follows the same rules). Routing happens
// on the owner thread when it reads its queue: WM_NCHITTEST, then
// WM_SETCURSOR, then the mouse message. Focus changes send WM_KILLFOCUS to
// the old window and WM_SETFOCUS to the new one, synchronously; focus,
// capture and the active window are kept per thread.

#include "platform/base/WinTypes.h"

BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);

// High bit set while the key is down (VK_LBUTTON and VK_RBUTTON included).
SHORT GetKeyState(int key);
SHORT GetAsyncKeyState(int key);

// The previous focus window; null for a window of another thread.
HWND SetFocus(HWND window);
HWND GetFocus();
// The window losing the capture gets WM_CAPTURECHANGED (lParam the new
// capture window, null on release), synchronously, also when it releases
// the capture itself; setting the capture window again sends nothing.
// SetCapture returns the previous capture window (null for a window of
// another thread).
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// The topmost visible, enabled window under a screen point, or null.
HWND WindowFromPoint(POINT point);

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;

// TME_LEAVE: exactly one WM_MOUSELEAVE is posted when the pointer leaves the
// window's client area (or is over it no more at the call), then tracking
// ends. Hover tracking is not provided. FALSE for a dead window.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);
BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT track);

UINT GetDoubleClickTime();

// System cursors. The current cursor is process-wide and readable in tests.
#define MAKEINTRESOURCE(id) (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id))))
#define MAKEINTRESOURCEA MAKEINTRESOURCE
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_HAND MAKEINTRESOURCE(32649)

// Only system cursors (a null instance) exist; null otherwise.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
#define LoadCursorA LoadCursor
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

namespace platform::window {

// The system cursor id (32512 for IDC_ARROW ...) behind a cursor handle,
// 0 for none.
WORD SystemCursorId(HCURSOR cursor);

} // namespace platform::window
