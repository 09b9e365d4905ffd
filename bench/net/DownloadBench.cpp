// The same large file from nginx, fetched by the downloader and by curl,
// each in a child process of its own so that its CPU time and peak memory
// are its own. The downloader's block pacing bounds its rate, so wall time
// says little; the counters compare the cost per byte.

#include "net/download/HttpDownload.h"
#include "tests/support/peers/Peers.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

extern char** environ;

namespace {

constexpr std::size_t kFileBytes = 8 * 1024 * 1024;

struct Served {
    std::filesystem::path folder;
    std::unique_ptr<testsupport::NginxPeer> nginx;

    Served()
    {
        folder = std::filesystem::temp_directory_path() / ("travik-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "www");
        std::string body(kFileBytes, '\0');
        for (std::size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<char>(i * 7 + i / 1021);
        std::ofstream(folder / "www" / "large.bin", std::ios::binary) << body;
        nginx = std::make_unique<testsupport::NginxPeer>(folder / "www", "large.bin", "large.bin", "large.bin");
    }
    ~Served()
    {
        nginx.reset();
        std::filesystem::remove_all(folder);
    }
};

Served& Server()
{
    static Served* served = new Served;
    return *served;
}

// Runs `child` in a forked process; its CPU seconds and peak resident KiB.
rusage InChild(const std::function<int()>& child)
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(child());
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    return usage;
}

void Report(benchmark::State& state, const rusage& usage)
{
    double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    state.counters["cpu_ms_per_MB"] = cpu * 1000.0 / (kFileBytes / 1e6);
    state.counters["peak_rss_KiB"] = static_cast<double>(usage.ru_maxrss);
    state.SetBytesProcessed(static_cast<int64_t>(kFileBytes));
}

void BM_DownloaderFromNginx(benchmark::State& state)
{
    Served& served = Server();
    std::string target = (served.folder / "by-downloader.bin").string();
    for (auto _ : state) {
        std::filesystem::remove(target);
        rusage usage = InChild([&] {
            CHttpDownload download;
            return download.Download(served.nginx->Url("/large.bin").c_str(), target.c_str(), TRUE);
        });
        Report(state, usage);
        if (std::filesystem::file_size(target) != kFileBytes)
            state.SkipWithError("the downloader did not land the file");
    }
}

void BM_CurlFromNginx(benchmark::State& state)
{
    Served& served = Server();
    std::string target = (served.folder / "by-curl.bin").string();
    std::string url = served.nginx->Url("/large.bin");
    for (auto _ : state) {
        std::filesystem::remove(target);
        rusage usage = InChild([&] {
            execl("/usr/bin/curl", "curl", "-s", "-o", target.c_str(), url.c_str(), static_cast<char*>(nullptr));
            return 127;
        });
        Report(state, usage);
        if (!std::filesystem::exists(target) || std::filesystem::file_size(target) != kFileBytes)
            state.SkipWithError("curl did not land the file (is /usr/bin/curl installed?)");
    }
}

BENCHMARK(BM_DownloaderFromNginx)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlFromNginx)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
