#pragma once

// The system libraries' reports that the sanitizers cannot judge (see
// LibrarySuppressions.cpp), for the programs that tests start as processes:
// they take them from files named in their environment.

#include <string>
#include <vector>

namespace testsupport {

// Writes the suppression files into `folder` and returns the environment
// entries ("LSAN_OPTIONS=...", "TSAN_OPTIONS=...") that make a started
// program read them. Programs built without sanitizers ignore them.
std::vector<std::string> SanitizerEnvironment(const std::string& folder);

} // namespace testsupport
