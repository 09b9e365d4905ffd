#pragma once

// Inside the system, paths are GBK strings with "\" separators, built as the
// system builds them. These two functions are the only place where such a
// path meets the native file system (UTF-8, "/"); the platform's file and
// process functions call them and accept "/" too.

#include "platform/base/CString.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "\opt\box\a.ini" (GBK) -> "/opt/box/a.ini" (UTF-8).
std::string NativePath(std::string_view systemPath);
// "/opt/box/" -> "\opt\box\" (GBK).
CString SystemPath(std::string_view nativePath);
// SystemPath of `nativePath`, or nothing when a character GBK lacks would
// come out as "?" and the system's path would name another file.
std::optional<CString> ExactSystemPath(std::string_view nativePath);

} // namespace platform
