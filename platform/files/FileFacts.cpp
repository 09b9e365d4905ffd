/*
 * Answers each question with one stat of the path converted by NativePath, following symbolic
 * links, and makes each change with a single POSIX call. Failures are reported only as false or an
 * empty result, without setting a last error.
 */
#include "platform/files/FileFacts.h"

#include "platform/files/PathMapping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

namespace {

std::optional<struct stat> Status(std::string_view path)
{
    struct stat status {};
    if (stat(NativePath(path).c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

} // namespace

bool FileExists(std::string_view path)
{
    return Status(path).has_value();
}

std::optional<std::int64_t> FileSize(std::string_view path)
{
    auto status = Status(path);
    // Only a regular file has a size; a folder or a missing path gives no value.
    if (!status || !S_ISREG(status->st_mode))
        return std::nullopt;
    return static_cast<std::int64_t>(status->st_size);
}

std::optional<std::time_t> FileModifiedTime(std::string_view path)
{
    auto status = Status(path);
    if (!status)
        return std::nullopt;
    return status->st_mtim.tv_sec;
}

bool SetFileModifiedTime(std::string_view path, std::time_t time)
{
    timespec times[2] {};
    // UTIME_OMIT leaves the access time alone; the modification time gets whole seconds and zero
    // nanoseconds.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time;
    return utimensat(AT_FDCWD, NativePath(path).c_str(), times, 0) == 0;
}

bool RemoveFile(std::string_view path)
{
    return unlink(NativePath(path).c_str()) == 0;
}

bool ReplaceFile(std::string_view from, std::string_view to)
{
    // rename replaces an existing target in one step, but only within a single file system.
    return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

} // namespace platform
