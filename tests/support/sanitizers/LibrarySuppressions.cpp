// Reports from system libraries that the sanitizers cannot judge. Every
// test executable links this file.

#include "tests/support/sanitizers/LibrarySuppressions.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// glib, fontconfig, pango, harfbuzz and freetype (under text drawing)
// synchronise with their own atomics and futex locks, which ThreadSanitizer
// does not see in libraries built without it; their internal memory moving
// between threads is not a race of ours.
constexpr char kRaceSuppressions[] = "race:libglib-2.0.so\n"
                                     "race:libfontconfig.so\n"
                                     "race:libpangoft2-1.0.so\n"
                                     "race:libpango-1.0.so\n"
                                     "race:libharfbuzz.so\n"
                                     "race:libfreetype.so\n";

// fontconfig and pango keep their configuration and caches for the life of
// the process; LeakSanitizer would report them at exit.
constexpr char kLeakSuppressions[] = "leak:libfontconfig.so\nleak:libpango\n";

// Started programs write their reports to "<folder>/sanitizer-report.<pid>".
constexpr char kReportPrefix[] = "sanitizer-report";

} // namespace

extern "C" const char* __tsan_default_suppressions()
{
    return kRaceSuppressions;
}

extern "C" const char* __lsan_default_suppressions()
{
    return kLeakSuppressions;
}

std::vector<std::string> testsupport::SanitizerEnvironment(const std::string& folder)
{
    const std::string races = folder + "/race.supp";
    const std::string leaks = folder + "/leak.supp";
    const std::string reports = folder + "/" + kReportPrefix;
    std::ofstream(races) << kRaceSuppressions;
    std::ofstream(leaks) << kLeakSuppressions;
    return { "TSAN_OPTIONS=suppressions=" + races + ":print_suppressions=0:log_path=" + reports,
        "LSAN_OPTIONS=suppressions=" + leaks + ":print_suppressions=0",
        "ASAN_OPTIONS=log_path=" + reports, "UBSAN_OPTIONS=log_path=" + reports };
}

std::vector<std::string> testsupport::SanitizerReports(const std::string& folder)
{
    std::vector<std::string> reports;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.path().filename().string().rfind(kReportPrefix, 0) != 0)
            continue;
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        reports.push_back(text.str());
    }
    return reports;
}
