#pragma once

// Window rectangles, show state, z-order and the virtual screen.
//
// Top-level windows live on a virtual screen (default 1280 x 800) whose
// size tests may change; GetSystemMetrics and the work area follow it.
// Position changes go through SetWindowPos, which sends
// WM_WINDOWPOSCHANGING with a WINDOWPOS the receiver may rewrite (clearing
// SWP_SHOWWINDOW keeps a window hidden), then WM_WINDOWPOSCHANGED, whose
// default handling sends WM_MOVE and WM_SIZE.

#include "platform/base/WinTypes.h"

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

#define HWND_TOP (reinterpret_cast<HWND>(static_cast<std::intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<std::intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2)))

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;

constexpr UINT SPI_GETWORKAREA = 0x0030;

BOOL GetWindowRect(HWND window, LPRECT rect);
// (0, 0, width, height) of the client area.
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ScreenToClient(HWND window, LPPOINT point);
BOOL ClientToScreen(HWND window, LPPOINT point);
// Maps `count` points from one window's client coordinates to another's
// (null: the screen).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);

// Negative computed sizes become 0. SetWindowPos, ShowWindow and
// SetForegroundWindow also reach a window of another process of the user
// (its owner carries them out).
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// The previous visibility. Maximising asks WM_GETMINMAXINFO.
BOOL ShowWindow(HWND window, int command);
// Visible and every ancestor visible.
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL BringWindowToTop(HWND window);
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();

int GetSystemMetrics(int index);
// SPI_GETWORKAREA into a RECT; works before any window exists.
BOOL SystemParametersInfo(UINT action, UINT param, LPVOID value, UINT winIni);
#define SystemParametersInfoA SystemParametersInfo

// Takes ownership of `region` (window coordinates; null removes it), deletes
// the previous one and, with `redraw`, repaints. Regions clip hit testing.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window region into `region`; ERROR (0) when there is none.
int GetWindowRgn(HWND window, HRGN region);

namespace platform::window {

// The virtual screen (default 1280 x 800, work area the whole screen).
void SetVirtualScreenForTesting(int width, int height, RECT workArea);

} // namespace platform::window
