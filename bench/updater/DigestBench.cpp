// The keyed module digest against md5sum over the same 200 MB file, each in
// a process of its own started the same way: the digest must run at least
// half as fast. Each side's answer is checked against an independent
// computation in this process (CMd5Digest for md5sum, the digest function
// for its program).

#include "net/cipher/Md5Digest.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ChildProcess.h"
#include "updater/DigestSettings.h"
#include "updater/FileDigest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>

namespace {

constexpr std::size_t kFileBytes = 200 * 1000 * 1000;

struct Input {
    testsupport::TempFolder folder;
    std::string path;
    std::string md5;
    std::string keyed;

    Input()
    {
        path = folder.Native("input.bin");
        std::string bytes(kFileBytes, '\0');
        std::mt19937_64 random(20261216);
        for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const std::uint64_t word = random();
            std::memcpy(bytes.data() + i, &word, 8);
        }
        std::ofstream(path, std::ios::binary) << bytes;
        CMd5Digest md5Digest;
        md5Digest.Update(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
        md5 = md5Digest.HexDigest().str();
        keyed = ComputeFileDigest(CString(folder.System("input.bin")), CurrentDigestKey()).str();
    }
};

// Destroyed at exit, so the file goes with the folder.
Input& TheInput()
{
    static Input input;
    return input;
}

// Runs the program and returns its wall time; its first word must be
// `expected`.
double Timed(const std::vector<std::string>& argv, const std::string& expected, benchmark::State& state)
{
    const auto start = std::chrono::steady_clock::now();
    const testsupport::ProgramOutput output = testsupport::RunProgram(argv);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (output.exitCode != 0 || output.output.substr(0, expected.size()) != expected)
        state.SkipWithError(("unexpected answer from " + argv[0]).c_str());
    return seconds;
}

void BM_KeyedDigestAgainstMd5sum(benchmark::State& state)
{
    Input& input = TheInput();
    for (auto _ : state) {
        const double md5 = Timed({ "/usr/bin/md5sum", input.path }, input.md5, state);
        const double keyed = Timed({ KEYED_DIGEST_PROGRAM, input.path }, input.keyed, state);
        state.counters["md5sum_s"] = md5;
        state.counters["keyed_s"] = keyed;
        state.counters["speed_vs_md5sum"] = md5 / keyed;
        if (keyed > 2 * md5)
            state.SkipWithError("the keyed digest ran at less than half the speed of md5sum");
    }
}

BENCHMARK(BM_KeyedDigestAgainstMd5sum)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
