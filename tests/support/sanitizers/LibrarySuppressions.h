#pragma once

// The system libraries' reports that the sanitizers cannot judge (see
// LibrarySuppressions.cpp), for the programs that tests start as processes:
// they take them from files named in their environment.

#include <string>
#include <vector>

namespace testsupport {

// Writes the suppression files into `folder` and returns the environment
// entries ("LSAN_OPTIONS=...", "TSAN_OPTIONS=...", ...) that make a started
// program read them and write any report into `folder` instead of its
// standard error. Programs built without sanitizers ignore them.
std::vector<std::string> SanitizerEnvironment(const std::string& folder);

// The reports that programs started with that environment wrote into
// `folder`, one text per report file; empty when there are none.
std::vector<std::string> SanitizerReports(const std::string& folder);

} // namespace testsupport
