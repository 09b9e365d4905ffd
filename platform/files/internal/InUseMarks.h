#pragma once

// The test seam's record of paths that behave as held by a running program
// (see FileApi.h). Internal to the files area. Thread-safe.

#include <string>

namespace platform {

bool IsMarkedInUse(const std::string& nativePath);
void MoveInUseMark(const std::string& fromNative, const std::string& toNative);

} // namespace platform
