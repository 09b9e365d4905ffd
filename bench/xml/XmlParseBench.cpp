// Parse time of the same 10 MB document with CXmlDoc and with pugixml; the
// ratio benchmark reports CXmlDoc's time over pugixml's as "ratio".
#include "xml/XmlDoc.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <string>

namespace {

const std::string& Document()
{
    static const std::string* text = [] {
        auto* built = new std::string("<?xml version=\"1.0\"?>\n<AddOnList>\n");
        for (int i = 0; built->size() < 10 * 1024 * 1024; ++i) {
            *built += "  <P FileNAME=\"module" + std::to_string(i) + ".dll\" md5=\"0123456789abcdef0123456789abcdef\""
                " Folder=\"plugin\\\" IsUnzip=\"0\"><note>text &amp; more</note><!-- c --></P>\n";
        }
        *built += "</AddOnList>\n";
        return built;
    }();
    return *text;
}

double ParseOurs()
{
    auto start = std::chrono::steady_clock::now();
    CXmlDoc doc(Document());
    benchmark::DoNotOptimize(doc.IsWellFormed());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ParsePugixml()
{
    auto start = std::chrono::steady_clock::now();
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer(Document().data(), Document().size()));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CXmlDocParse(benchmark::State& state)
{
    for (auto _ : state)
        ParseOurs();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().size()));
}

void BM_PugixmlParse(benchmark::State& state)
{
    for (auto _ : state)
        ParsePugixml();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().size()));
}

void BM_ParseRatio(benchmark::State& state)
{
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        ours += ParseOurs();
        theirs += ParsePugixml();
    }
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

BENCHMARK(BM_CXmlDocParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
