#pragma once

// The downloader's one contact with the window system: a synchronous message
// to the owner window, and the test whether that window still exists.

#include "platform/base/WinTypes.h"

BOOL OwnerWindowExists(HWND window);
// Sends the message and waits until the owner's thread handled it; a window
// that no longer exists is skipped.
void SendToOwnerWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
