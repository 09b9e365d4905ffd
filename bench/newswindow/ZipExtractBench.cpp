// Extracting one 100 MB archive of a few thousand files: the information
// window's extraction against Info-ZIP's unzip, each started as a program
// the same way, alternating, into fresh folders. Afterwards both trees must
// be equal, and the extraction must take at most 1.2 times unzip's median
// wall time (the process exits 1 otherwise). Everything it made is removed.

#include "tests/support/files/TempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Work() builds the workspace once: it writes 3,000 files, packs them with zip and deletes the
// sources, so only the archive stays. main builds it before the benchmarks run, so no timing
// includes it. Each Extract iteration clears its side's folder, starts one program and records its
// wall time in g_seconds, which is also the time the benchmark reports. After the benchmarks, main
// compares the last trees the two sides left and the two medians, then deletes the workspace.
extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 3000;
constexpr size_t kTotalBytes = 100u * 1024 * 1024;
constexpr double kAllowedRatio = 1.2;

// posix_spawnp searches PATH, so "zip" and "unzip" are found by name. A non-empty folder becomes
// the child's working directory through the glibc addchdir_np action. Returns -1 when the spawn
// fails or the child ends without exiting normally; otherwise it returns the exit status.
int Run(std::vector<std::string> argv, const fs::path& folder = {})
{
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Workspace {
    testsupport::TempFolder scratch;
    fs::path folder = scratch.Root();
    fs::path archive = folder / "modules.zip";

    Workspace()
    {
        const fs::path source = folder / "source";
        // A fixed seed gives the same bytes, and so the same archive, on every run.
        std::mt19937 random(20140304);
        // 104857600 / 3000 truncates to 34952 bytes per file.
        const size_t perFile = kTotalBytes / kFiles;
        std::string text;
        // The text is at least twice perFile long, so substr from any offset up to 96 always
        // yields a full perFile bytes.
        for (int n = 0; text.size() < 2 * perFile; ++n)
            text += "module line " + std::to_string(n) + " of the box's tools, packed for the silent upgrade\n";
        for (int n = 0; n < kFiles; ++n) {
            // File n goes to plugin n%40 and part n/40: 40 plugin folders of 75 parts each, one
            // file per part folder.
            const fs::path file = source / ("plugin" + std::to_string(n % 40)) / ("part" + std::to_string(n / 40))
                / ("file" + std::to_string(n) + ".dat");
            fs::create_directories(file.parent_path());
            std::string body = text.substr(n % 97, perFile);
            // Even files become random bytes that compress poorly; odd files keep repeated text
            // that compresses well.
            if (n % 2 == 0) {
                for (char& ch : body)
                    ch = static_cast<char>(random());
            }
            std::ofstream(file, std::ios::binary) << body;
        }
        // Zipping "." from inside source stores relative paths such as plugin0/part0/file0.dat. A
        // failure is only printed, and construction goes on.
        if (Run({ "zip", "-q", "-r", archive.string(), "." }, source) != 0)
            std::fprintf(stderr, "Info-ZIP's zip is needed (scripts/setup installs it)\n");
        fs::remove_all(source);
    }
};

Workspace& Work()
{
    static Workspace* work = new Workspace;
    return *work;
}

std::map<std::string, std::vector<double>> g_seconds;

void Extract(benchmark::State& state, const std::string& side)
{
    for (auto _ : state) {
        // The folder is emptied before every run, so each extraction starts clean and the last
        // run's tree is left for main to compare.
        const fs::path target = Work().folder / side;
        fs::remove_all(target);
        fs::create_directories(target);
        // The timed span includes the program's start-up, the same for both sides.
        const auto start = std::chrono::steady_clock::now();
        const int code = side == "travik" ? Run({ ZIP_EXTRACT_TOOL, Work().archive.string(), target.string() })
                                          : Run({ "unzip", "-q", "-o", Work().archive.string(), "-d", target.string() });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0)
            state.SkipWithError("extraction failed");
        state.SetIterationTime(seconds);
        g_seconds[side].push_back(seconds);
    }
}

void BM_TravikExtract(benchmark::State& state) { Extract(state, "travik"); }
void BM_InfoZipUnzip(benchmark::State& state) { Extract(state, "unzip"); }
BENCHMARK(BM_InfoZipUnzip)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TravikExtract)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Maps each regular file's path relative to root onto its bytes, so comparing two maps compares
// the names and contents of both trees and ignores directories.
std::map<std::string, std::string> Tree(const fs::path& root)
{
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        tree[entry.path().lexically_relative(root).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return tree;
}

// Takes a copy so g_seconds stays unsorted. With five samples it returns index 2; with an even
// count it returns the upper middle; with none it returns 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Work();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const bool same = Tree(Work().folder / "travik") == Tree(Work().folder / "unzip");
    // Medians of 0.90 s and 0.80 s give 1.125, which passes. If either side recorded nothing, the
    // result is inf or NaN and the exit code is 1.
    const double ratio = Median(g_seconds["travik"]) / Median(g_seconds["unzip"]);
    std::printf("same files: %s; extraction / unzip median wall time: %.2f (allowed %.1f)\n", same ? "yes" : "NO", ratio,
        kAllowedRatio);
    // Deleting the workspace runs TempFolder's destructor; Work() must not be called after this
    // line.
    delete &Work();
    return same && ratio <= kAllowedRatio ? 0 : 1;
}
