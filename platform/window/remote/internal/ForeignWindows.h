#pragma once

// What the window functions do with a handle of another process: they ask
// its owner over the window channel. Only what the system does with other
// processes' windows goes there: the owner (GetWindowThreadProcessId),
// showing, raising and the z-order. A process that has ended, or no longer
// has the window, answers nothing: the calls then fail as for a destroyed
// window. Every other call knows only this process's windows. Internal to
// platform/window. Thread-safe.

#include "platform/base/WinTypes.h"

#include <optional>
#include <sys/types.h>

namespace platform::window {

// The other process that owns `window`'s handle; nothing for this
// process's own handles.
std::optional<pid_t> ForeignProcessOf(HWND window);

// 0 when the process has no such window (any more).
DWORD ForeignThreadOf(pid_t process, HWND window);
BOOL ForeignShowWindow(pid_t process, HWND window, int command);
BOOL ForeignSetForegroundWindow(pid_t process, HWND window);
BOOL ForeignSetWindowPos(pid_t process, HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

} // namespace platform::window
