// The same file from nginx fetched by the downloader and by curl, each a
// program started the same way (posix_spawn, then wait4 for its CPU time
// and peak memory), so that both pay their start-up. Twice: with nginx
// pacing the file at 1 MB/s, the rate the downloader's own block pacing
// allows, and as fast as nginx sends. Each run checks that the file landed
// whole; the counters compare CPU per MB. nginx is stopped and its files
// removed at the end.

#include "tests/support/files/TempFolder.h"
#include "tests/support/peers/Peers.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t kFileBytes = 4 * 1024 * 1024;

// nginx stops before its folder goes: members end in reverse order.
struct Served {
    testsupport::TempFolder scratch;
    std::filesystem::path folder = scratch.Root();
    std::string body;
    std::unique_ptr<testsupport::NginxPeer> nginx;

    Served()
    {
        std::filesystem::create_directories(folder / "www");
        body.resize(kFileBytes);
        for (std::size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<char>(i * 7 + i / 1021);
        std::ofstream(folder / "www" / "large.bin", std::ios::binary) << body;
        nginx = std::make_unique<testsupport::NginxPeer>(folder / "www", "large.bin", "large.bin", "large.bin");
    }
};

Served* g_served = nullptr;

// Starts `argv`, waits for it and returns its resource use; false when it
// could not start or did not exit with `success`.
bool Run(const std::vector<std::string>& arguments, int success, rusage& usage)
{
    std::vector<char*> argv;
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == success;
}

std::string Contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

enum class Tool { Downloader, Curl };

void Fetch(benchmark::State& state, Tool tool, const std::string& path)
{
    std::filesystem::path target = g_served->folder / (tool == Tool::Curl ? "by-curl.bin" : "by-downloader.bin");
    std::string url = g_served->nginx->Url(path);
    std::vector<std::string> command = tool == Tool::Curl
        ? std::vector<std::string> { "/usr/bin/curl", "-s", "-o", target.string(), url }
        : std::vector<std::string> { FETCH_PROGRAM, url, target.string() };
    double cpuSeconds = 0;
    long peakKiB = 0;
    for (auto _ : state) {
        std::filesystem::remove(target);
        rusage usage {};
        if (!Run(command, 0, usage) || Contents(target) != g_served->body) {
            state.SkipWithError("the file did not land whole (is /usr/bin/curl installed?)");
            return;
        }
        cpuSeconds += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
        peakKiB = std::max(peakKiB, usage.ru_maxrss);
    }
    std::filesystem::remove(target);
    double megabytes = static_cast<double>(kFileBytes) / 1e6 * static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_MB"] = cpuSeconds * 1000.0 / megabytes;
    state.counters["peak_rss_KiB"] = static_cast<double>(peakKiB);
    state.SetBytesProcessed(static_cast<int64_t>(kFileBytes * state.iterations()));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    auto served = std::make_unique<Served>();
    g_served = served.get();
    struct Case {
        const char* name;
        Tool tool;
        const char* path;
        int iterations;
    } const kCases[] = {
        { "Downloader/paced", Tool::Downloader, "/paced/large.bin", 1 },
        { "Curl/paced", Tool::Curl, "/paced/large.bin", 1 },
        { "Downloader/unpaced", Tool::Downloader, "/large.bin", 3 },
        { "Curl/unpaced", Tool::Curl, "/large.bin", 3 },
    };
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark(c.name, [c](benchmark::State& state) { Fetch(state, c.tool, c.path); })
            ->Iterations(c.iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
