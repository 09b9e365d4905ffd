#pragma once

// The modal move and size loops that DefWindowProc runs for
// WM_NCLBUTTONDOWN. Internal to platform/window.
//
// The loop follows the pointer from where it is when the loop starts (the
// message's own point is ignored), honours WM_GETMINMAXINFO's minimum and
// maximum tracking sizes, serves sent messages and dispatches everything
// else, and ends at button-up. One started with the button already up ends
// at once without moving. Esc puts the window back.

#include "platform/base/WinTypes.h"

namespace platform::window {

// `hit` is HTCAPTION for a move, a border code (HTLEFT ... HTBOTTOMRIGHT)
// for a size; anything else does nothing.
void RunMoveSizeLoop(HWND window, LRESULT hit);

} // namespace platform::window
