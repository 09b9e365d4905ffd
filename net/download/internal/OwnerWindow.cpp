/*
 * Guards every message to the owner window with an existence check, so a window that has closed is
 * skipped.
 */
#include "net/download/internal/OwnerWindow.h"

#include "platform/window/core/Messaging.h"

BOOL OwnerWindowExists(HWND window)
{
    return window != nullptr && IsWindow(window);
}

void SendToOwnerWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (OwnerWindowExists(window))
        SendMessage(window, message, wParam, lParam);
}
