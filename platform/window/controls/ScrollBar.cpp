// The "ScrollBar" class: only a base window. Its users subclass it, keep
// the scroll information and paint it themselves.

#include "platform/window/controls/ScrollBar.h"

#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"

BOOL ShowScrollBar(HWND window, int bar, BOOL show)
{
    if (bar != SB_CTL || !IsWindow(window))
        return FALSE;
    ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    return TRUE;
}
