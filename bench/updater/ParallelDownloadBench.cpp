// All of an update's modules downloaded at once, one worker each, against
// the slowest single module alone, both from the box's services program
// and both through the updater's own module download (the downloader's
// pacing applies per download). The parallel round must take no more than
// 1.2 times the single download; both rounds must land the files exactly.

#include "platform/window/core/Messaging.h"
#include "platform/window/core/Window.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/services/ServicesProcess.h"
#include "updater/DigestSettings.h"
#include "updater/FileDigest.h"
#include "updater/ModuleDownload.h"
#include "updater/ModuleTable.h"
#include "updater/UpdaterFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

// Every module the same size: the slowest single one is any of them.
constexpr std::size_t kModuleBytes = 300 * 1024;

std::string Content(const ModuleRow& row)
{
    std::string bytes(kModuleBytes, '\0');
    unsigned seed = row.progressMessage;
    for (char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    return bytes;
}

struct Served {
    testsupport::TempFolder folder;
    std::unique_ptr<testsupport::ServicesProcess> services;
    HWND window = nullptr;

    Served()
    {
        for (const ModuleRow& row : kModuleTable)
            folder.WriteFile("data/update/" + RemoteModuleName(row).str(), Content(row));
        services = std::make_unique<testsupport::ServicesProcess>(folder.Native("data"), folder.Native("journal"));
        WNDCLASS windowClass {};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = "DownloadBenchWindow";
        RegisterClass(&windowClass);
        window = CreateWindowEx(0, "DownloadBenchWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }
};

// Destroyed at exit: the services program stops and the folder goes.
Served& Server()
{
    static Served served;
    return served;
}

ModuleDownloadJob JobFor(const ModuleRow& row, const std::string& staging)
{
    Served& served = Server();
    ModuleDownloadJob job;
    job.entry.progressMessage = row.progressMessage;
    job.entry.localName = LocalModuleName(row);
    job.entry.url = CString(served.services->Url("/update/" + RemoteModuleName(row).str()));
    job.target = CString(served.folder.System(staging + "/")) + job.entry.localName;
    job.dialog = served.window;
    job.key = CurrentDigestKey();
    return job;
}

// Starts the rows' downloads at once and serves the window until each has
// posted its result; the wall time from the first start to the last result.
double RunRound(const std::vector<const ModuleRow*>& rows, const std::string& staging, benchmark::State& state)
{
    Served& served = Server();
    std::filesystem::remove_all(served.folder.Native(staging));
    const auto start = std::chrono::steady_clock::now();
    for (const ModuleRow* row : rows)
        StartModuleDownload(JobFor(*row, staging));
    std::set<UINT> done;
    while (done.size() < rows.size()) {
        MSG message {};
        if (!GetMessage(&message, nullptr, 0, 0))
            break;
        if (message.message == WM_MODULE_DOWNLOADED) {
            if (message.wParam != 0)
                state.SkipWithError("a download failed");
            done.insert(static_cast<UINT>(message.lParam));
        }
        DispatchMessage(&message);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const ModuleRow* row : rows) {
        if (served.folder.ReadFile(staging + "/" + LocalModuleName(*row).str()) != Content(*row))
            state.SkipWithError("a module did not land whole");
    }
    std::filesystem::remove_all(served.folder.Native(staging));
    return seconds;
}

void BM_ParallelModulesAgainstTheSlowestAlone(benchmark::State& state)
{
    std::vector<const ModuleRow*> all;
    for (const ModuleRow& row : kModuleTable)
        all.push_back(&row);
    for (auto _ : state) {
        const double single = RunRound({ &kModuleTable[0] }, "single", state);
        const double parallel = RunRound(all, "parallel", state);
        state.counters["single_s"] = single;
        state.counters["parallel_s"] = parallel;
        state.counters["ratio"] = parallel / single;
        if (parallel > 1.2 * single)
            state.SkipWithError("17 parallel downloads took more than 1.2 times the slowest single one");
    }
}

BENCHMARK(BM_ParallelModulesAgainstTheSlowestAlone)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
