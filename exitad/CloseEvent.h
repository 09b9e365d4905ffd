#pragma once

// The close event of the advertisement window: a named manual-reset event
// that the box sets, from its own process, when the advertisement is to go.
// Parthen creates it (or opens it when it exists, keeping its state) and
// never resets it, so one setting closes every Parthen that waits on it.

#include "platform/base/WinTypes.h"

constexpr char kParthenCloseEventName[] = "__*ParthenWaitForCloseWhenTravikNote*__";

// The waiting worker's body; `window` is the advertisement window's handle
// (an HWND). Waits for the event without a time-out, then posts WM_CLOSE to
// the window; a window that has gone by then takes nothing. When the event
// cannot be made, the window is closed at once. Returns 1.
UINT WaitForCloseThread(LPVOID window);
