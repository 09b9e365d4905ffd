// CXmlDoc beside pugixml on the same inputs, each measured the same way (CPU
// time of this thread, both in one iteration), after a check that both built
// the same tree. Each benchmark reports one ratio, CXmlDoc's time over
// pugixml's, beside its target:
//   Parse       a 24 MB catalogue-shaped GBK document from memory   1.3
//   LoadFile    the same shape as a 40 MB UTF-8 file, read and parsed 2.0
//   DeepNesting 100,000 nested elements with names of their own    3.0
#include "bench/xml/BenchDocuments.h"
#include "bench/xml/SameTree.h"
#include "platform/base/CodePage.h"
#include "platform/files/PathMapping.h"
#include "xml/XmlDoc.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

double ThreadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

double Measure(const std::function<void()>& work)
{
    double start = ThreadSeconds();
    work();
    return ThreadSeconds() - start;
}

struct Inputs {
    std::string document = xmlbench::RealShapedDocument(24'000'000);
    std::string deep = xmlbench::DeepDocument(100'000);
    std::filesystem::path folder;
    std::string utf8File;

    Inputs()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "travik-xml-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        std::string utf8 = platform::GbkToUtf8(xmlbench::RealShapedDocument(39'500'000));
        utf8.replace(utf8.find("encoding=\"GBK\""), 14, "encoding=\"UTF-8\"");
        utf8File = (folder / "catalogue.xml").string();
        std::ofstream(utf8File, std::ios::binary) << utf8;
    }
    ~Inputs() { std::filesystem::remove_all(folder); }
};

Inputs* g_inputs = nullptr;

void Report(benchmark::State& state, double ours, double theirs, double target, std::size_t bytes)
{
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    double runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours * 1e3 / runs;
    state.counters["pugixml_ms"] = theirs * 1e3 / runs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["target"] = target;
}

void BenchmarkText(benchmark::State& state, const std::string& text, double target)
{
    {
        CXmlDoc ours(text);
        pugi::xml_document theirs;
        theirs.load_buffer(text.data(), text.size());
        std::string difference = xmlbench::TreeDifference(ours, theirs, xmlbench::PugiText::Gbk);
        if (!difference.empty()) {
            state.SkipWithError(("the trees differ: " + difference).c_str());
            return;
        }
    }
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        ours += Measure([&] {
            CXmlDoc doc(text);
            benchmark::DoNotOptimize(doc.GetElementCount());
        });
        theirs += Measure([&] {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
        });
    }
    Report(state, ours, theirs, target, text.size());
}

void BM_Parse(benchmark::State& state)
{
    BenchmarkText(state, g_inputs->document, 1.3);
}

void BM_DeepNesting(benchmark::State& state)
{
    BenchmarkText(state, g_inputs->deep, 3.0);
}

void BM_LoadFile(benchmark::State& state)
{
    const std::string path = g_inputs->utf8File;
    const std::string systemPath(platform::SystemPath(path));
    {
        CXmlDoc ours;
        pugi::xml_document theirs;
        if (!ours.LoadFile(systemPath.c_str()) || !theirs.load_file(path.c_str())) {
            state.SkipWithError("a file did not load");
            return;
        }
        std::string difference = xmlbench::TreeDifference(ours, theirs, xmlbench::PugiText::Utf8);
        if (!difference.empty()) {
            state.SkipWithError(("the trees differ: " + difference).c_str());
            return;
        }
    }
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        ours += Measure([&] {
            CXmlDoc doc;
            benchmark::DoNotOptimize(doc.LoadFile(systemPath.c_str()));
        });
        theirs += Measure([&] {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_file(path.c_str()));
        });
    }
    Report(state, ours, theirs, 2.0, std::filesystem::file_size(path));
}

BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeepNesting)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    auto inputs = std::make_unique<Inputs>();
    g_inputs = inputs.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
