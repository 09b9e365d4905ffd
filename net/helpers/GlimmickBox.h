#pragma once

// The box's skinned message boxes, shown by the outside library
// "Glimmick.dll". The library is loaded from the given folder for every box
// and unloaded afterwards, on the calling thread (often a worker).
//
// The text spec is the caption, the message and the button texts (and a
// check box text) separated by "|". Both return 0 when the library or its
// entry point is missing or does not load, which callers take as the first
// button.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The pressed button (2 is the second one, cancel).
int ShowGlimmickBox(const CString& folder, const CString& spec, int width, int height, HWND owner);

// The pressed button in the high 16 bits, the check box state in the low 16
// bits. The five integers go to the library unchanged.
int ShowGlimmickBoxWithCheck(const CString& folder, const CString& spec, int a, int b, int c, int d, int e);
