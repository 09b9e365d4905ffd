// Stands in until the window system is part of the build: no window exists,
// so notifications stay off.
#include "net/OwnerWindow.h"

BOOL OwnerWindowExists(HWND)
{
    return FALSE;
}

void SendToOwnerWindow(HWND, UINT, WPARAM, LPARAM)
{
}
