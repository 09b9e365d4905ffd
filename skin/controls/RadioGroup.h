#pragma once

// Unchecking the other radio buttons of a dialog group.

#include "platform/base/WinTypes.h"

// Posts `message` (0, 0) to every other control of `button`'s dialog group,
// in the parent's group order. The walk ends when it comes back to a control
// it has already met, so a group whose order skips `button` itself (a hidden
// or disabled radio) cannot make it loop. Returns the controls posted to.
int PostToOtherGroupControls(HWND button, UINT message);
