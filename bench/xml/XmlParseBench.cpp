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
#include "tests/support/files/TempFolder.h"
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
    testsupport::TempFolder folder;
    std::string utf8File = folder.Native("catalogue.xml");

    Inputs()
    {
        std::string utf8 = platform::GbkToUtf8(xmlbench::RealShapedDocument(39'500'000));
        utf8.replace(utf8.find("encoding=\"GBK\""), 14, "encoding=\"UTF-8\"");
        std::ofstream(utf8File, std::ios::binary) << utf8;
    }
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

// How each side reads one case's document; true when it did.
struct Sides {
    std::function<bool(CXmlDoc&)> ours;
    std::function<bool(pugi::xml_document&)> theirs;
    xmlbench::PugiText text;
};

// Checks once that both sides build the same tree, then measures both in
// every iteration.
void SideBySide(benchmark::State& state, const Sides& sides, double target, std::size_t bytes)
{
    {
        CXmlDoc ours;
        pugi::xml_document theirs;
        if (!sides.ours(ours) || !sides.theirs(theirs)) {
            state.SkipWithError("a side did not read the document");
            return;
        }
        std::string difference = xmlbench::TreeDifference(ours, theirs, sides.text);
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
            benchmark::DoNotOptimize(sides.ours(doc));
        });
        theirs += Measure([&] {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(sides.theirs(doc));
        });
    }
    Report(state, ours, theirs, target, bytes);
}

Sides FromMemory(const std::string& text)
{
    return Sides {
        [&text](CXmlDoc& doc) { return doc.SetDocument(std::string_view(text)) != FALSE; },
        [&text](pugi::xml_document& doc) { return static_cast<bool>(doc.load_buffer(text.data(), text.size())); },
        xmlbench::PugiText::Gbk,
    };
}

void BM_Parse(benchmark::State& state)
{
    SideBySide(state, FromMemory(g_inputs->document), 1.3, g_inputs->document.size());
}

void BM_DeepNesting(benchmark::State& state)
{
    SideBySide(state, FromMemory(g_inputs->deep), 3.0, g_inputs->deep.size());
}

void BM_LoadFile(benchmark::State& state)
{
    const std::string path = g_inputs->utf8File;
    const std::string systemPath(platform::SystemPath(path));
    Sides sides {
        [&](CXmlDoc& doc) { return doc.LoadFile(systemPath.c_str()) != FALSE; },
        [&](pugi::xml_document& doc) { return static_cast<bool>(doc.load_file(path.c_str())); },
        xmlbench::PugiText::Utf8,
    };
    SideBySide(state, sides, 2.0, std::filesystem::file_size(path));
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
