#pragma once

// Update regions, the paint cycle and window DCs.
//
// Each window keeps an update region (client coordinates) and an erase
// flag. WM_PAINT is produced when a thread's queue is otherwise empty, for
// the first window needing it in tree order, so parents paint before their
// children. Invalidating a window without WS_CLIPCHILDREN also invalidates
// the visible children it covers. Hidden windows collect nothing.
//
// Every DC of a window is a view onto its top-level window's backing
// surface, with the window's client origin and visible clip; it follows the
// window when the window moves, and draws nothing once the window is gone.
// Any thread may draw through such a DC.

#include "platform/base/WinTypes.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// Null `rect` means the whole client area.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// The bounds of the update region; FALSE when it is empty.
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
// Paints the window now when its update region is not empty.
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);

// Takes the update region (validating it), sends WM_ERASEBKGND when an erase
// is pending and returns a DC clipped to that region. Null for a dead window.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// A DC on the client area (GetDC) or the whole window (GetWindowDC). For a
// null window a memory DC stands for the screen.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
