#include "platform/window/core/internal/LayerClass.h"

#include "platform/window/core/Window.h"
#include "platform/window/input/Input.h"

namespace platform::window {

void RegisterLayerClass(const char* name, WNDPROC procedure, UINT style)
{
    WNDCLASS info {};
    if (GetClassInfo(nullptr, name, &info))
        return;
    info.style = style;
    info.lpfnWndProc = procedure;
    info.hCursor = LoadCursor(nullptr, IDC_ARROW);
    info.lpszClassName = name;
    // A racing registration of the same class fails harmlessly.
    RegisterClass(&info);
}

} // namespace platform::window
