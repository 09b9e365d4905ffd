// A program that shows one window ("choice") the way the box's programs
// start: the display is the one the window system chooses. With
// --leave it ends once the window is shown; otherwise when the window is
// closed. Exit code 0 when the window was made.

#include "platform/window/automation/Automation.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/Window.h"

#include <cstring>

namespace {

LRESULT ChoiceProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    WNDCLASS windowClass {};
    windowClass.lpfnWndProc = ChoiceProcedure;
    windowClass.lpszClassName = "TravikChoice";
    RegisterClass(&windowClass);
    HWND window = CreateWindowEx(0, "TravikChoice", "choice", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, 200, 120,
        nullptr, nullptr, nullptr, nullptr);
    if (!window)
        return 1;
    platform::window::automation::PumpUntilIdle();
    if (argc > 1 && std::strcmp(argv[1], "--leave") == 0)
        return 0;
    MSG msg {};
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}
