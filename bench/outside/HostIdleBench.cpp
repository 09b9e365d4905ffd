// The host's CPU while nothing happens: Travik.exe started in a box as the
// user starts it, with the tool panel (and the browser panel) showing the
// demo catalogue's user list, against the same host started the same way
// with no panel library in its module folder. Each side waits until its
// window shows (and the panel has told the host of its list), lets the
// start-up work end, then reads the host process's CPU time from
// /proc/<pid>/stat over a few seconds of idle. A busy loop shows as tens of
// percent; an idle message loop as nearly zero. The host is asked to exit
// and the box (services, folder) is removed at the end of each side.

#include "tests/outside/TravikBox.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::TravikBox;

constexpr auto kSettle = std::chrono::seconds(2);
constexpr auto kIdle = std::chrono::seconds(4);

// User plus system CPU seconds of a process so far, from the 14th and 15th
// fields of its stat line (after the parenthesised name, which may hold
// spaces).
std::optional<double> CpuSeconds(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 2));
    std::string field;
    // Fields 3 .. 13 come before utime.
    for (int i = 3; i <= 13; ++i)
        fields >> field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (!(fields >> user >> system))
        return std::nullopt;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// True once the tool panel has told the host of a list that is not empty.
bool PanelListShown(const TravikBox& box)
{
    return box.WaitForLog("brannock 2 ", true) && testsupport::WaitUntil([&] {
        for (const std::string& line : box.Log()) {
            if (line.rfind("brannock 2 ", 0) == 0 && line.size() > 11)
                return true;
        }
        return false;
    });
}

void IdleHost(benchmark::State& state, bool withPanel)
{
    TravikBox box(withPanel ? TravikBox::Contents::WithTools : TravikBox::Contents::BrowserPanelOnly);
    if (!withPanel)
        std::filesystem::remove(box.Module("Wendlow.dll"));
    box.Start();
    if (!box.MainWindow()) {
        state.SkipWithError("the host showed no window");
        return;
    }
    if (withPanel && !PanelListShown(box)) {
        state.SkipWithError("the tool panel showed no list");
        return;
    }
    std::this_thread::sleep_for(kSettle);
    const pid_t host = box.Process().Id();
    for (auto _ : state) {
        const std::optional<double> before = CpuSeconds(host);
        const auto started = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kIdle);
        const std::optional<double> after = CpuSeconds(host);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!before || !after) {
            state.SkipWithError("the host ended while idle");
            break;
        }
        state.counters["idle_cpu_percent"] = benchmark::Counter((*after - *before) * 100 / wall);
    }
    if (!box.AskToExit() || !box.Process().WaitFor()) {
        box.Process().Kill();
        state.SkipWithError("the host did not exit when asked");
    }
}

void IdleHostWithPanel(benchmark::State& state)
{
    IdleHost(state, true);
}
BENCHMARK(IdleHostWithPanel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void IdleHostAlone(benchmark::State& state)
{
    IdleHost(state, false);
}
BENCHMARK(IdleHostAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
