// The stand-in of Glimmick, the outside library that shows the box's
// skinned message boxes. It shows nothing: each call takes its answer from
// a script and logs what it was asked, so that callers can be tested.
//
//   GLIMMICK_SCRIPT  a file with one answer per line (a decimal number);
//                    each call takes the first line and removes it. Without
//                    a script, or when it is used up, the answer is 1 (the
//                    first button) and, for the check-box form, unchecked.
//   GLIMMICK_LOG     a file to which each call appends one line:
//                    "DoGlimmick|<spec>|<width>|<height>|<owner>" or
//                    "DoGlimmickWithCheckBox|<spec>|<a>|<b>|<c>|<d>|<e>".
//
// The library is loaded and unloaded for every box, so it keeps no state of
// its own between calls.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#define GLIMMICK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int NextAnswer(int fallback)
{
    const char* script = std::getenv("GLIMMICK_SCRIPT");
    if (!script || !*script)
        return fallback;
    std::ifstream in(script);
    std::string first;
    if (!std::getline(in, first))
        return fallback;
    std::stringstream rest;
    rest << in.rdbuf();
    in.close();
    std::ofstream(script, std::ios::trunc) << rest.str();
    try {
        return static_cast<int>(std::stol(first, nullptr, 0));
    } catch (...) {
        return fallback;
    }
}

void Log(const std::string& line)
{
    const char* log = std::getenv("GLIMMICK_LOG");
    if (log && *log)
        std::ofstream(log, std::ios::app) << line << '\n';
}

} // namespace

GLIMMICK_EXPORT int DoGlimmick(const char* spec, int width, int height, std::uint32_t owner)
{
    Log("DoGlimmick|" + std::string(spec ? spec : "") + "|" + std::to_string(width) + "|" + std::to_string(height) + "|"
        + std::to_string(owner));
    return NextAnswer(1);
}

GLIMMICK_EXPORT int DoGlimmickWithCheckBox(const char* spec, int a, int b, int c, int d, int e)
{
    Log("DoGlimmickWithCheckBox|" + std::string(spec ? spec : "") + "|" + std::to_string(a) + "|" + std::to_string(b) + "|"
        + std::to_string(c) + "|" + std::to_string(d) + "|" + std::to_string(e));
    return NextAnswer(1 << 16);
}
