// Turns a module's resource manifest into a C++ table compiled into the
// module. One line per resource:
//
//     <type> <name> <file or text>
//
// Types: PNG, GIF and any other custom name (matched without case), and
// the standard types in upper case: HTML (RT_HTML), BITMAP (RT_BITMAP, a PNG file), ICON (an icon from
// a PNG file), DIALOG (RT_DIALOG, a template file in the window system's
// format) and STRING (the rest of the line is the text, UTF-8 with \n, \t
// and \\ escapes, stored as GBK). A decimal name is an integer id. Files
// are relative to the manifest. Blank lines and lines starting with # are
// skipped.
//
// usage: travik_rc [--main] <module> <manifest> <output.cpp> <depfile>

#include "platform/base/CodePage.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Resource {
    std::string type;
    std::string name;
    std::filesystem::path file;
};

struct Text {
    unsigned long id;
    std::string gbk;
};

bool IsNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string Upper(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// The standard types are keywords in upper case; any other spelling is a
// custom type ("Bitmap" is not RT_BITMAP).
std::string TypeKey(const std::string& type)
{
    if (type == "HTML")
        return "#23";
    if (type == "BITMAP")
        return "#2";
    if (type == "ICON")
        return "#14";
    if (type == "DIALOG")
        return "#5";
    return IsNumber(type) ? "#" + type : Upper(type);
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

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

int Fail(const std::string& manifest, int line, const std::string& message)
{
    std::cerr << manifest << ":" << line << ": " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool main = !args.empty() && args[0] == "--main";
    if (main)
        args.erase(args.begin());
    if (args.size() != 4) {
        std::cerr << "usage: travik_rc [--main] <module> <manifest> <output.cpp> <depfile>\n";
        return 2;
    }
    const std::string& module = args[0];
    std::filesystem::path manifest = std::filesystem::absolute(args[1]);
    std::ifstream input(manifest);
    if (!input)
        return Fail(manifest.string(), 0, "cannot read the manifest");

    std::vector<Resource> resources;
    std::vector<Text> texts;
    std::string line;
    int number = 0;
    while (std::getline(input, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string type;
        std::string name;
        if (!(words >> type) || type[0] == '#')
            continue;
        if (!(words >> name))
            return Fail(manifest.string(), number, "a resource needs a type, a name and a file or text");
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (type == "STRING") {
            if (!IsNumber(name))
                return Fail(manifest.string(), number, "string ids are numbers");
            texts.push_back({ std::stoul(name), platform::Utf8ToGbk(Unescape(rest)) });
            continue;
        }
        if (rest.empty())
            return Fail(manifest.string(), number, "missing file");
        resources.push_back({ TypeKey(type), IsNumber(name) ? "#" + name : Upper(name), manifest.parent_path() / rest });
    }

    std::ostringstream out;
    out << "// Generated from " << manifest.filename().string() << " by travik_rc; do not edit.\n"
        << "#include \"platform/resources/ModuleState.h\"\n\nnamespace {\n\n";
    std::string depends;
    for (size_t i = 0; i < resources.size(); ++i) {
        std::ifstream file(resources[i].file, std::ios::binary);
        if (!file)
            return Fail(manifest.string(), 0, "cannot read " + resources[i].file.string());
        std::string bytes((std::istreambuf_iterator<char>(file)), {});
        out << "const unsigned char kData" << i << "[] = {";
        for (size_t b = 0; b < bytes.size(); ++b)
            out << (b % 24 == 0 ? "\n    " : " ") << static_cast<int>(static_cast<unsigned char>(bytes[b])) << ",";
        if (bytes.empty())
            out << " 0";
        out << "\n};\nconstexpr size_t kSize" << i << " = " << bytes.size() << ";\n\n";
        depends += " " + resources[i].file.string();
    }
    out << "const platform::resources::ResourceEntry kEntries[] = {\n";
    for (size_t i = 0; i < resources.size(); ++i)
        out << "    { " << CLiteral(resources[i].type) << ", " << CLiteral(resources[i].name) << ", kData" << i << ", kSize" << i << " },\n";
    out << "    { \"\", \"\", nullptr, 0 },\n};\n\n";
    out << "const platform::resources::StringEntry kStrings[] = {\n";
    for (const Text& text : texts)
        out << "    { " << text.id << "u, " << CLiteral(text.gbk) << " },\n";
    out << "    { 0u, nullptr },\n};\n\n";
    out << "const platform::resources::ResourceTable kTable = { " << CLiteral(module) << ", kEntries, " << resources.size()
        << ", kStrings, " << texts.size() << " };\n\n"
        << "// Registered when the module is loaded, so lookups by its handle work\n"
        << "// before any export ran.\n"
        << "__attribute__((constructor)) void RegisterTable()\n{\n"
        << "    platform::resources::RegisterModule(&kTable, " << (main ? "true" : "false") << ");\n}\n\n"
        << "} // namespace\n\n"
        << "platform::resources::ModuleState* AfxGetStaticModuleState()\n{\n"
        << "    return platform::resources::RegisterModule(&kTable, " << (main ? "true" : "false") << ");\n}\n";

    std::filesystem::path output = args[2];
    std::string generated = out.str();
    std::ifstream existing(output, std::ios::binary);
    std::string previous((std::istreambuf_iterator<char>(existing)), {});
    if (previous != generated)
        std::ofstream(output, std::ios::binary) << generated;
    std::ofstream(args[3]) << output.string() << ":" << depends << " " << manifest.string() << "\n";
    return 0;
}
