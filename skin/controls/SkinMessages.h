#pragma once

// The registered window messages of the skin controls. Each is registered
// on first use and keeps its number for the life of the process, in every
// module of it.

#include "platform/base/WinTypes.h"

// Posted (0, 0) by a radio-style button that became checked to the other
// controls of its dialog group.
UINT CancelCheckedRadioMessage();
// Sent to a flashing button: wParam an HDC, lParam the frame to draw.
UINT SkinFlashButtonMessage();
// Sent by a flashing button's thread to the button's parent: wParam the
// button's window, lParam the frame just drawn (0 or the flash frame 5).
UINT SkinFlashToParentMessage();
