// The tool work in a process of its own, as the panel runs it in the host,
// for the kill test: loads the user's list "tester" of the module folder,
// logs every tool's state as the load finds it, installs the tools one by
// one with progress to its window, keeps the list saved whenever an install
// moves a tool to the front, and logs each result.
//
//   ToolWorkDriver <module folder> <entry base address>
//
// Lines appended to "driver.log" of the module folder: "state <id> <state>",
// "result <id> <result>".

#include "platform/files/PathMapping.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/ServingWait.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowMessages.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolRegistry.h"
#include "toolpanel/UserCollection.h"
#include "toolpanel/install/ToolInfoFetch.h"
#include "toolpanel/install/ToolWork.h"

#include <cstdio>
#include <thread>

namespace {

constexpr UINT kItemState = WM_USER + 107;
const CString kUser("tester");

toolpanel::ToolCatalogue* g_catalogue = nullptr;
FILE* g_log = nullptr;

void Log(const char* what, int id, int value)
{
    std::fprintf(g_log, "%s %d %d\n", what, id, value);
    std::fflush(g_log);
}

LRESULT PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kItemState && wParam != toolpanel::ItemStateCode::Redraw)
        toolpanel::SaveUserCollection(*g_catalogue, kUser);
    return DefWindowProc(window, message, wParam, lParam);
}

void PumpUntilSignaled(HANDLE event)
{
    while (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg {};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    std::string folder = argv[1];
    if (folder.back() != '/')
        folder += '/';
    g_log = std::fopen((folder + "driver.log").c_str(), "a");
    if (!g_log)
        return 2;
    toolpanel::ToolCatalogue catalogue(platform::SystemPath(folder));
    g_catalogue = &catalogue;
    toolpanel::ConnectToSystemRegistry(catalogue);
    toolpanel::ToolServiceAddresses addresses;
    addresses.entryBase = argv[2];
    addresses.entryName = "/Tamlor.txt";
    catalogue.SetEntryFetcher([&](int32_t id) { return toolpanel::FetchEntryFromServer(catalogue, addresses, id); });

    toolpanel::ToolMap listed;
    toolpanel::LoadUserCollection(catalogue, kUser, listed);
    for (const auto& [id, record] : listed) {
        catalogue.AddCatalogueTool(id, record.Group);
        catalogue.SetToolGroupAndPosition(id, record.Group, record.Position);
        Log("state", id, catalogue.GetCatalogueToolState(id));
    }

    WNDCLASS windowClass {};
    windowClass.lpfnWndProc = PanelProc;
    windowClass.lpszClassName = "ToolWorkDriverPanel";
    RegisterClass(&windowClass);
    toolpanel::ToolWorkSetup setup;
    setup.catalogue = &catalogue;
    setup.panel = CreateWindowEx(0, "ToolWorkDriverPanel", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    setup.progressMessage = WM_USER + 103;
    setup.itemStateMessage = kItemState;
    setup.itemPausedMessage = WM_USER + 112;
    setup.userFileName = [] { return kUser; };
    setup.addresses = addresses;
    toolpanel::ToolWork work(std::move(setup));

    for (const auto& [id, record] : listed) {
        HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        int result = 0;
        std::thread install([&, id = id] {
            result = work.InstallTool(id, toolpanel::InstallMode::Panel);
            SetEvent(done);
        });
        PumpUntilSignaled(done);
        install.join();
        CloseHandle(done);
        Log("result", id, result);
    }
    return 0;
}
