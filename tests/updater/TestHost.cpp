// A minimal host for the updater's program tests, started through the
// box's "Travik.exe" (HostLauncher.cpp), which names the box folder and the
// version of the program file: it records each start, shows its main window,
// takes the host's side of an update (HostUpdateSide: it exits when Updater
// asks) and, when its folder's "TestHost.ini" asks for an update ([Update]
// Mode and BaseUrl), offers it once (the key is removed, so the host that
// Updater starts again does not ask a second time).
//
// TEST_HOST_RECORD names the file each start appends a line to:
// "start <pid> <version>".

#include "platform/files/PathMapping.h"
#include "platform/files/ProfileApi.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/core/Window.h"
#include "updater/HostUpdateSide.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void RecordStart()
{
    if (const char* record = std::getenv("TEST_HOST_RECORD"))
        std::ofstream(record, std::ios::app) << "start " << getpid() << " " << Variable("TEST_HOST_VERSION") << "\n";
}

LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Offers the update that the folder's settings ask for, once.
void OfferUpdate(HostUpdateSide& updates, const CString& folder)
{
    const CString settings = folder + "TestHost.ini";
    const int mode = static_cast<int>(GetPrivateProfileInt("Update", "Mode", 0, settings));
    char baseUrl[300] = {};
    GetPrivateProfileString("Update", "BaseUrl", "", baseUrl, sizeof baseUrl, settings);
    if (mode == 0)
        return;
    WritePrivateProfileString("Update", "Mode", nullptr, settings);
    updates.OfferUpdate(folder, mode, CString(baseUrl));
}

} // namespace

int main()
{
    RecordStart();
    WNDCLASS windowClass {};
    windowClass.lpfnWndProc = HostProcedure;
    windowClass.lpszClassName = "TravikTestHost";
    RegisterClass(&windowClass);
    HWND window = CreateWindowEx(0, "TravikTestHost", "Travik", WS_OVERLAPPED | WS_VISIBLE, 100, 100, 640, 480, nullptr,
        nullptr, nullptr, nullptr);
    HostUpdateSide updates(window);
    OfferUpdate(updates, platform::SystemPath(Variable("TEST_HOST_FOLDER")));
    MSG message {};
    while (GetMessage(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return 0;
}
