#pragma once

// Plain questions and changes about one file by its system path (GBK, "\"
// or "/"): existence, size, modification time, removal and atomic
// replacement. Failures return false or nothing; none throws.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

namespace platform {

// A folder counts as existing.
bool FileExists(std::string_view path);
std::optional<std::int64_t> FileSize(std::string_view path);
// Seconds since 1970.
std::optional<std::time_t> FileModifiedTime(std::string_view path);
bool SetFileModifiedTime(std::string_view path, std::time_t time);
// False when the file is missing or cannot be removed.
bool RemoveFile(std::string_view path);
// Moves `from` to `to` in one step, replacing a file already at `to`.
bool ReplaceFile(std::string_view from, std::string_view to);

} // namespace platform
