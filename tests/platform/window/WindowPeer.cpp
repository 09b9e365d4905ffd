// A program whose windows another process drives in the remote window
// tests: a frame "peer" of class "PeerFrame" with a button (id 7). Pressing
// the button asks "question" in an OK/Cancel box and then titles the frame
// "answered <button>"; pressing the button "open" (id 8) shows a file-open
// dialog and titles the frame "opened <path>" or "cancelled"; a right click
// titles it "right clicked". Once the frame is up, its handle is written (as a
// decimal) to the file named by the first argument. The program ends when
// the frame is closed.

#include "platform/window/controls/Controls.h"
#include "platform/window/core/Window.h"
#include "platform/window/dialogs/FileDialog.h"
#include "platform/window/dialogs/MessageBox.h"

#include <fstream>
#include <string>

namespace {

LRESULT FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == 7) {
        SetWindowText(window, "pressed");
        const int answer = MessageBox(window, "question", "peer", MB_OKCANCEL);
        SetWindowText(window, ("answered " + std::to_string(answer)).c_str());
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == 8) {
        char path[260] = {};
        OPENFILENAME request {};
        request.lStructSize = sizeof request;
        request.hwndOwner = window;
        request.lpstrFile = path;
        request.nMaxFile = sizeof path;
        SetWindowText(window, GetOpenFileName(&request) ? (std::string("opened ") + path).c_str() : "cancelled");
        return 0;
    }
    if (message == WM_RBUTTONUP) {
        SetWindowText(window, "right clicked");
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    WNDCLASS frameClass {};
    frameClass.lpfnWndProc = FrameProcedure;
    frameClass.lpszClassName = "PeerFrame";
    RegisterClass(&frameClass);
    HWND frame = CreateWindowEx(0, "PeerFrame", "peer", WS_POPUP | WS_VISIBLE, 40, 40, 200, 120, nullptr, nullptr, nullptr, nullptr);
    CreateWindowEx(0, "Button", "press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, frame,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), nullptr, nullptr);
    CreateWindowEx(0, "Button", "open", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 10, 80, 24, frame,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(8)), nullptr, nullptr);
    {
        std::ofstream(std::string(argv[1]) + ".part") << HandleValue(frame) << "\n";
    }
    std::rename((std::string(argv[1]) + ".part").c_str(), argv[1]);
    MSG message {};
    while (GetMessage(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return 0;
}
