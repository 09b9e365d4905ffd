// A minimal host for the updater's program tests, started through the
// box's "Travik.exe" (HostLauncher.cpp), which names the box folder and the
// version of the program file: it records each start, shows its main window, creates
// "*_TRAVIK_EXIT_*" and exits when it is set, and, when its folder's
// "TestHost.ini" asks for an update ([Update] Mode and BaseUrl), fills the
// update request and starts Updater.exe once (the key is removed, so the
// host that Updater starts again does not ask a second time).
//
// TEST_HOST_RECORD names the file each start appends a line to:
// "start <pid> <version>".

#include "platform/files/PathMapping.h"
#include "platform/files/ProfileApi.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Wait.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/core/Window.h"
#include "updater/HostProcess.h"
#include "updater/UpdateRequest.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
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

// Starts Updater when the folder's settings ask for an update; the request
// block is returned so that it lives as long as the host.
HANDLE OfferUpdate(const CString& folder, HWND window)
{
    const CString settings = folder + "TestHost.ini";
    const int mode = static_cast<int>(GetPrivateProfileInt("Update", "Mode", 0, settings));
    char baseUrl[300] = {};
    GetPrivateProfileString("Update", "BaseUrl", "", baseUrl, sizeof baseUrl, settings);
    if (mode == 0)
        return nullptr;
    WritePrivateProfileString("Update", "Mode", nullptr, settings);
    const std::string bytes = UpdateRequestBytes(mode, window, CString(baseUrl));
    HANDLE block = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(bytes.size()),
        kUpdateRequestName);
    void* view = MapViewOfFile(block, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    std::memcpy(view, bytes.data(), bytes.size());
    UnmapViewOfFile(view);
    STARTUPINFOA startup {};
    PROCESS_INFORMATION process {};
    char parameters[1] = {};
    if (CreateProcess(folder + "Updater.exe", parameters, nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return block;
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
    HANDLE exitEvent = CreateEvent(nullptr, TRUE, FALSE, kHostExitEvent);
    std::thread([window, exitEvent] {
        if (WaitForSingleObject(exitEvent, INFINITE) == WAIT_OBJECT_0)
            PostMessage(window, WM_CLOSE, 0, 0);
    }).detach();
    HANDLE block = OfferUpdate(platform::SystemPath(Variable("TEST_HOST_FOLDER")), window);
    MSG message {};
    while (GetMessage(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    if (block)
        CloseHandle(block);
    // The watcher still waits; the process ends without joining it.
    std::_Exit(0);
}
