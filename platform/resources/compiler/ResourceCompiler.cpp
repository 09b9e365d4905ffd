// Turns a module's resource manifest (Manifest.h) into a C++ table compiled
// into the module. Errors name the file and line and fail the build.
//
// usage: travik_rc [--main] <module> <manifest> <output.cpp> <depfile>

#include "platform/resources/compiler/Manifest.h"
#include "platform/resources/compiler/TableWriter.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace platform::resources::compiler;

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool program = !args.empty() && args[0] == "--main";
    if (program)
        args.erase(args.begin());
    if (args.size() != 4) {
        std::cerr << "usage: travik_rc [--main] <module> <manifest> <output.cpp> <depfile>\n";
        return 2;
    }
    Manifest manifest = ReadManifest(args[1]);
    if (!manifest) {
        std::cerr << manifest.error << "\n";
        return 1;
    }
    std::filesystem::path source = std::filesystem::absolute(args[1]);
    std::string generated = WriteTable(manifest, args[0], program ? ModuleKind::Program : ModuleKind::Library,
        source.filename().string());

    // An unchanged table keeps its time stamp, so nothing recompiles.
    std::filesystem::path output = args[2];
    std::ifstream existing(output, std::ios::binary);
    std::string previous((std::istreambuf_iterator<char>(existing)), {});
    if (previous != generated)
        std::ofstream(output, std::ios::binary) << generated;
    std::ofstream depfile(args[3]);
    depfile << output.string() << ":";
    for (const auto& input : manifest.inputs)
        depfile << " " << input.string();
    depfile << " " << source.string() << "\n";
    return 0;
}
