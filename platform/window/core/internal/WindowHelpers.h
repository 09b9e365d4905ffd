#pragma once

// Helpers shared between the files of platform/window. Internal.

#include "platform/window/core/internal/WindowSystem.h"

#include <vector>

namespace platform::window {

// The window rectangle in screen coordinates, and the screen
// position of the client area's origin.
RECT ScreenRectLocked(WindowSystem& system, const WindowRecord& record) REQUIRES(WindowSystemLock());
POINT ClientOriginLocked(WindowSystem& system, const WindowRecord& record) REQUIRES(WindowSystemLock());
// The top-level ancestor (the window itself for a top-level).
HWND TopLevelOfLocked(WindowSystem& system, HWND window) REQUIRES(WindowSystemLock());
// Visible itself and every ancestor.
bool IsVisibleLocked(WindowSystem& system, const WindowRecord& record) REQUIRES(WindowSystemLock());
// Children of `parent` (top-level windows for null), top of the
// z-order first.
std::vector<HWND> SiblingsInZOrderLocked(WindowSystem& system, HWND parent) REQUIRES(WindowSystemLock());

// Asks WM_NCCALCSIZE for the client area of the current window rectangle.
void RecalculateClientArea(HWND window);
// The virtual screen's size and work area (a presenter sets its own).
void SetVirtualScreen(int width, int height, RECT workArea);
// Deletes a region the window owned.
void ReleaseWindowRegion(HRGN region);
// Drops focus, capture and activation that point at `window`, sending
// WM_KILLFOCUS as needed.
void ForgetInputState(HWND window);
// Forgets `window` as the window the pointer is over on this thread.
void ForgetHover(HWND window);

// Moves every GetDC view in the tree of `window` to its window's current
// place and visible part.
void RefreshDCs(HWND window);
// The window is leaving the table; its views draw nothing.
void DetachDCsLocked(WindowRecord& record) REQUIRES(WindowSystemLock());
// The backing surface of the window's top-level window, made on demand.
std::shared_ptr<gfx::Surface> SurfaceOfWindow(HWND window);

// The stored window text behind DefWindowProc's WM_GETTEXT and WM_SETTEXT.
int CopyWindowText(HWND window, LPSTR text, int size);
int StoredTextLength(HWND window);
void StoreWindowText(HWND window, LPCSTR text);

} // namespace platform::window
