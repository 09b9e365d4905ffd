#pragma once

// A message box whose caption and text come from one string resource of the
// calling module, written "caption|text". UI thread (the box is modal).

#include "platform/base/WinTypes.h"

// The message box's result. A string without "|" is shown whole as the text
// under an empty caption; a missing or empty string shows nothing and gives
// 0, as a box that could not be shown does.
int ShowStringMessageBox(HWND owner, UINT stringId, UINT type);
