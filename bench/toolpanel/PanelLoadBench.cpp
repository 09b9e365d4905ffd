// Loading a user's list of 1,000 tools into the tool panel, shown and
// painted inside a host window, with Brannock.dll loaded by name as the
// host loads it: from the reload request until the host has heard of the
// list, every item is in the grid and the grid has painted; against reading
// the same files alone (the list file, every tool's entry file and icon).
// Both start from the same module folder, which is removed at the end.
//
// Before timing, both sides are checked to see the same 1,000 tools: the
// list the host is told of and the entries read alone name the same ids,
// and the panel's first cell shows its tool's icon.

#include "platform/base/CodePage.h"
#include "platform/files/PathMapping.h"
#include "platform/kernel/Module.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/painting/Painting.h"
#include "tests/support/files/TempFolder.h"
#include "toolpanel/panel/BrannockExports.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace automation = platform::window::automation;
namespace fs = std::filesystem;

constexpr int kTools = 1000;
constexpr int kIcons = 30;
constexpr UINT kHostMessage = WM_APP + 41;
constexpr COLORREF kBackground = 0xFCF6EF;

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string EntryFolder(int id)
{
    return "traviktools/nimbetskin/" + std::to_string(id) + "/";
}

// What the host heard last; the text of the last list.
struct HostEars {
    int lists = 0;
    std::string list;
};
HostEars g_ears;

LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kHostMessage) {
        if (wParam == NotifyUserTools && lParam != 0) {
            ++g_ears.lists;
            g_ears.list = reinterpret_cast<const char*>(lParam);
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The ids of a "<id>:<GameId>|..." list.
std::set<int> IdsOfList(const std::string& list)
{
    std::set<int> ids;
    for (size_t at = 0; at < list.size();) {
        ids.insert(std::atoi(list.c_str() + at));
        const size_t bar = list.find('|', at);
        at = bar == std::string::npos ? list.size() : bar + 1;
    }
    return ids;
}

class Box {
public:
    Box()
    {
        m_module = m_scratch.Root() + "/box/";
        fs::create_directories(m_module);
        for (const char* file : { BRANNOCK_PATH, RUVIVODUVI_PATH, GLIMMICK_PATH })
            fs::copy_file(file, m_module + fs::path(file).filename().string());
        ::setenv("TRAVIK_REGISTRY_DIR", (m_scratch.Root() + "/registry").c_str(), 1);
        ::setenv("TRAVIK_KERNEL_OBJECTS", (m_scratch.Root() + "/objects").c_str(), 1);
        Write(m_module + "Login.ini", "[Login]\r\nAutoLogin=1\r\n");
        std::string list = "[UserInfor]\r\nToolsCollection=";
        for (int id = 1; id <= kTools; ++id) {
            const std::string name = platform::Utf8ToGbk("工具") + std::to_string(id);
            Write(m_module + EntryFolder(id) + "Tamlor.txt",
                "[ToolInfo]\r\nToolName=" + name + "\r\nZoneName=" + platform::Utf8ToGbk("常用") + "\r\nGameId="
                    + std::to_string(1000 + id) + "\r\nNormalPicture=icon.png\r\nFileName=tools\\" + std::to_string(id)
                    + "\\run.exe\r\n");
            char icon[32];
            std::snprintf(icon, sizeof icon, "/tool_%02d.png", (id - 1) % kIcons + 1);
            fs::copy_file(std::string(GRID_IMAGES) + icon, m_module + EntryFolder(id) + "icon.png");
            list += (id > 1 ? "|" : "") + name + "|" + std::to_string(id) + ":" + std::to_string(id - 1);
        }
        Write(m_module + "traviktools/users/bench.ini", list + "\r\n");

        WNDCLASS info {};
        info.lpfnWndProc = HostProcedure;
        info.lpszClassName = "PanelLoadBenchHost";
        RegisterClass(&info);
        m_host = CreateWindowEx(0, "PanelLoadBenchHost", "Travik", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
            nullptr, nullptr);
        m_library = LoadLibrary(platform::SystemPath(m_module + "Brannock.dll"));
        if (m_library == nullptr)
            return;
        Export<brannock::SetBrannockToMainWndAndMsgProc>("SetBrannockToMainWndAndMsg")(m_host, kHostMessage);
        Export<brannock::GetCurrentUserInfoForBrannockProc>("GetCurrentUserInfoForBrannock")("bench.ini", "", 0);
        m_panel = HandleFromValue<HWND>(static_cast<std::uint32_t>(Export<brannock::ShowBrannockWndProc>("ShowBrannockWnd")(m_host)));
    }
    ~Box()
    {
        if (m_library != nullptr) {
            Export<brannock::DestroyBrannockWndProc>("DestroyBrannockWnd")();
            automation::PumpUntilIdle();
            FreeLibrary(m_library);
        }
        DestroyWindow(m_host);
        automation::PumpUntilIdle();
    }

    template <typename Function>
    Function Export(const char* name) const
    {
        return reinterpret_cast<Function>(GetProcAddress(m_library, name));
    }

    bool Ready() const { return m_panel != nullptr; }

    // Reloads the list and returns once the host has the new list and the
    // grid has painted every item the load posted.
    void LoadIntoThePanel()
    {
        const int before = g_ears.lists;
        Export<brannock::ReLoadBrannockItemsProc>("ReLoadBrannockItems")();
        while (g_ears.lists == before)
            automation::PumpUntilIdle();
        automation::PumpUntilIdle();
        UpdateWindow(m_host);
    }

    // The ids of the list and the entries, read from the files alone.
    std::set<int> ReadTheFilesAlone() const
    {
        std::set<int> ids;
        const std::string file = ReadWhole(m_module + "traviktools/users/bench.ini");
        const size_t start = file.find('=') + 1;
        const std::string list = file.substr(start, file.find('\r', start) - start);
        // Name and "<id>:<position>" pieces, one after the other.
        size_t at = 0;
        for (bool spec = false; at < list.size(); spec = !spec) {
            const size_t bar = std::min(list.find('|', at), list.size());
            if (spec) {
                const int id = std::atoi(list.c_str() + at);
                const std::string entry = ReadWhole(m_module + EntryFolder(id) + "Tamlor.txt");
                const std::string icon = ReadWhole(m_module + EntryFolder(id) + "icon.png");
                if (entry.find("GameId=") != std::string::npos && !icon.empty())
                    ids.insert(id);
            }
            at = bar + 1;
        }
        return ids;
    }

    HWND Grid() const { return GetDlgItem(m_panel, 10000); }

private:
    testsupport::TempFolder m_scratch;
    std::string m_module;
    HWND m_host = nullptr;
    HMODULE m_library = nullptr;
    HWND m_panel = nullptr;
};

Box& TheBox()
{
    static Box* box = new Box();
    return *box;
}

std::string CheckBothSeeTheSameTools()
{
    Box& box = TheBox();
    if (!box.Ready())
        return "Brannock.dll did not load";
    box.LoadIntoThePanel();
    std::set<int> expected;
    for (int id = 1; id <= kTools; ++id)
        expected.insert(id);
    if (IdsOfList(g_ears.list) != expected)
        return "the host was told of other tools";
    if (box.ReadTheFilesAlone() != expected)
        return "the files alone give other tools";
    // Inside the first cell's icon: not the grid's background.
    const std::uint32_t pixel = automation::PixelAt(box.Grid(), { 33, 30 }) & 0xFFFFFF;
    const std::uint32_t background = ((kBackground & 0xFF) << 16) | (kBackground & 0xFF00) | ((kBackground >> 16) & 0xFF);
    if (pixel == background)
        return "the panel did not paint its first tool";
    return {};
}

void BM_LoadIntoTheShownPanel(benchmark::State& state)
{
    if (std::string problem = CheckBothSeeTheSameTools(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state)
        TheBox().LoadIntoThePanel();
}
BENCHMARK(BM_LoadIntoTheShownPanel)->Unit(benchmark::kMillisecond);

void BM_ReadTheSameFilesAlone(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TheBox().ReadTheFilesAlone());
}
BENCHMARK(BM_ReadTheSameFilesAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("TRAVIK_DISPLAY", "headless", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete &TheBox();
    benchmark::Shutdown();
    return 0;
}
