#pragma once

// The window icon and system menu of a program's main dialog, as the
// framework's dialog programs set them up. UI thread.

#include "platform/base/WinTypes.h"

class CWnd;

// Appends a separator and the about command (0x10) with the text of string
// `textId` to the window's system menu, when it has one and the string is
// not empty.
void AddAboutItem(CWnd& dialog, UINT textId);

// Sets `icon` as the window's big and small icon.
void SetDialogIcon(CWnd& dialog, HICON icon);

// While the window is minimised, paints `icon` centred in its client area
// over the icon background and returns TRUE; otherwise paints nothing and
// returns FALSE, leaving the painting to the caller's default.
BOOL PaintMinimisedIcon(CWnd& dialog, HICON icon);
