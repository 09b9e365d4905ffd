// Tolvane.exe, the stand-in for the outside tool updater: started with
// "|<mapping name>" (and "@_RunForCheckUpdating_@" in check mode), it reads
// the hand-over block from that mapping, keeps an exact copy of it as
// "Tolvane.block" beside itself, sets the tool-exit event the block names,
// waits until the tool has ended (its mapping is gone), replaces every
// listed module from the block's download base, and exits. Each step is one
// line of "Tolvane.log", in order.

#include "net/helpers/AppFolder.h"
#include "net/download/HttpDownload.h"
#include "net/helpers/SplitText.h"
#include "newswindow/ToolUpgradeBlock.h"
#include "platform/files/FileApi.h"
#include "platform/files/PathMapping.h"
#include "platform/kernel/CommandLine.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/KernelObject.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void Log(const std::string& line)
{
    std::ofstream(platform::NativePath((GetAppFolder() + "Tolvane.log").view()), std::ios::app) << line << "\n";
}

bool MappingExists(const std::string& name)
{
    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
    if (mapping)
        CloseHandle(mapping);
    return mapping != nullptr;
}

} // namespace

int main()
{
    std::string parameters(platform::SplitProgram(GetCommandLine()).parameters);
    parameters.erase(0, parameters.find_first_not_of(" \t"));
    Log("started " + parameters);
    std::string name = parameters.substr(parameters.find('|') + 1);
    if (const size_t check = name.find(kCheckModeFlag); check != std::string::npos)
        name.erase(check);

    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
    const auto* view = mapping ? static_cast<const ToolUpgradeSharedBlock*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0))
                               : nullptr;
    if (!view || platform::FileMappingSize(mapping) != kToolUpgradeBlockSize) {
        Log("no block");
        return 1;
    }
    const ToolUpgradeSharedBlock block = *view;
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    std::ofstream(platform::NativePath((GetAppFolder() + "Tolvane.block").view()), std::ios::binary)
        .write(reinterpret_cast<const char*>(&block), sizeof block);
    Log("block read");

    HANDLE toolExit = OpenEvent(EVENT_ALL_ACCESS, FALSE, block.toolExitEvent);
    if (!toolExit || !SetEvent(toolExit)) {
        Log("no tool-exit event");
        return 1;
    }
    CloseHandle(toolExit);
    Log("tool-exit set");

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (MappingExists(name) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Log(MappingExists(name) ? "tool still running" : "tool ended");

    std::vector<CString> pieces;
    SplitString(block.updateList, pieces, "|");
    for (size_t i = 0; i < pieces.size(); i += 2) {
        CString url = CString(block.moduleBaseUrl) + pieces[i];
        url.Replace('\\', '/');
        const CString target = GetAppFolder() + pieces[i];
        MakeSureDirectoryPathExists(target);
        CHttpDownload download;
        Log((download.Download(url, target, TRUE) == 0 ? "replaced " : "failed ") + pieces[i].str());
    }
    Log("done");
    return 0;
}
