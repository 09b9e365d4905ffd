#include "platform/resources/compiler/TableWriter.h"

#include <cstdio>
#include <sstream>

namespace platform::resources::compiler {

namespace {

std::string CLiteral(const std::string& bytes)
{
    std::string out = "\"";
    char buffer[8];
    for (unsigned char ch : bytes) {
        std::snprintf(buffer, sizeof buffer, "\\%03o", ch);
        out += buffer;
    }
    return out + "\"";
}

void WriteResources(std::ostream& out, const Manifest& manifest)
{
    const auto& resources = manifest.resources;
    for (size_t i = 0; i < resources.size(); ++i) {
        const std::string& bytes = resources[i].bytes;
        out << "const unsigned char kData" << i << "[] = {";
        for (size_t b = 0; b < bytes.size(); ++b)
            out << (b % 24 == 0 ? "\n    " : " ") << static_cast<int>(static_cast<unsigned char>(bytes[b])) << ",";
        if (bytes.empty())
            out << " 0";
        out << "\n};\nconstexpr size_t kSize" << i << " = " << bytes.size() << ";\n\n";
    }
    out << "const platform::resources::ResourceEntry kEntries[] = {\n";
    for (size_t i = 0; i < resources.size(); ++i)
        out << "    { " << CLiteral(resources[i].type) << ", " << CLiteral(resources[i].name) << ", kData" << i << ", kSize" << i
            << " },\n";
    out << "    { \"\", \"\", nullptr, 0 },\n};\n\n";
}

void WriteStrings(std::ostream& out, const Manifest& manifest)
{
    out << "const platform::resources::StringEntry kStrings[] = {\n";
    for (const ManifestString& text : manifest.strings)
        out << "    { " << text.id << "u, " << CLiteral(text.gbk) << " },\n";
    out << "    { 0u, nullptr },\n};\n\n";
}

void WriteDialogs(std::ostream& out, const Manifest& manifest)
{
    const auto& dialogs = manifest.dialogs;
    for (size_t i = 0; i < dialogs.size(); ++i) {
        out << "const platform::resources::DialogItemEntry kItems" << i << "[] = {\n";
        for (const auto& item : dialogs[i].dialog.items) {
            out << "    { " << CLiteral(item.className) << ", " << item.id << ", " << item.style << "u, " << item.exStyle << "u, "
                << item.x << ", " << item.y << ", " << item.cx << ", " << item.cy << ", " << CLiteral(item.text) << " },\n";
        }
        out << "    { \"\", 0, 0u, 0u, 0, 0, 0, 0, \"\" },\n};\n\n";
    }
    out << "const platform::resources::DialogEntry kDialogs[] = {\n";
    for (size_t i = 0; i < dialogs.size(); ++i) {
        const auto& dialog = dialogs[i].dialog;
        out << "    { " << dialogs[i].id << "u, " << dialog.style << "u, " << dialog.exStyle << "u, " << dialog.x << ", "
            << dialog.y << ", " << dialog.cx << ", " << dialog.cy << ", " << CLiteral(dialog.caption) << ", "
            << CLiteral(dialog.fontFace) << ", " << dialog.fontPointSize << ", kItems" << i << ", " << dialog.items.size()
            << " },\n";
    }
    out << "    { 0u, 0u, 0u, 0, 0, 0, 0, \"\", \"\", 0, nullptr, 0 },\n};\n\n";
}

} // namespace

std::string WriteTable(const Manifest& manifest, const std::string& module, ModuleKind kind, const std::string& source)
{
    const char* main = kind == ModuleKind::Program ? "true" : "false";
    std::ostringstream out;
    out << "// Generated from " << source << " by travik_rc; do not edit.\n"
        << "#include \"platform/framework/app/AfxModuleState.h\"\n";
    if (kind == ModuleKind::Library)
        out << "#include \"platform/framework/app/LibraryApplication.h\"\n\n"
            << "// Defined by TRAVIK_LIBRARY_APPLICATION when the library has an application.\n"
            << "CWinApp* TravikMakeLibraryApplication() __attribute__((weak));\n";
    out << "\nnamespace {\n\n";
    WriteResources(out, manifest);
    WriteStrings(out, manifest);
    WriteDialogs(out, manifest);
    out << "const platform::resources::ResourceTable kTable = { " << CLiteral(module) << ", kEntries, "
        << manifest.resources.size() << ", kStrings, " << manifest.strings.size() << ", kDialogs, " << manifest.dialogs.size()
        << " };\n\n"
        << "// Registered when the module is loaded, so lookups by its handle work\n"
        << "// before any export ran.\n"
        << "__attribute__((constructor)) void RegisterTable()\n{\n";
    if (kind == ModuleKind::Library) {
        out << "    platform::framework::StartLibraryApplication(platform::resources::RegisterModule(&kTable, false), "
               "TravikMakeLibraryApplication);\n}\n\n"
            << "// The application ends while the library's code and resources are still there.\n"
            << "__attribute__((destructor)) void ReleaseTable()\n{\n"
            << "    platform::resources::ModuleState* state = platform::resources::RegisterModule(&kTable, false);\n"
            << "    platform::framework::EndLibraryApplication(state);\n"
            << "    platform::resources::ReleaseModule(state);\n}\n\n";
    } else {
        out << "    platform::resources::RegisterModule(&kTable, " << main << ");\n}\n\n";
    }
    out << "} // namespace\n\n"
        << "platform::resources::ModuleState* AfxGetStaticModuleState()\n{\n"
        << "    return platform::resources::RegisterModule(&kTable, " << main << ");\n}\n";
    return out.str();
}

} // namespace platform::resources::compiler
