#pragma once

// Window timers on the process clock (platform/base/Clock.h), so that a
// test's virtual clock drives them. WM_TIMER is produced by the owner's
// message loop when nothing else waits; a timer that is late fires once.

#include "platform/base/WinTypes.h"

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Id 0 is a valid id. Setting an id in use restarts it with the new
// interval. A null window gets a fresh id on the caller's thread. Returns
// the id (1 for id 0 of a window), 0 for a dead window.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback);
// FALSE when no such timer exists.
BOOL KillTimer(HWND window, UINT_PTR id);
