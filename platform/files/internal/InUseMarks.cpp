/*
 * Keeps a process-wide, lock-guarded set of paths, each in a single normalised absolute form. The
 * test functions add or remove marks, ShellFileOperation.cpp asks IsMarkedInUse before deleting a
 * file, and MoveInUseMark carries an existing mark to a new path.
 */
#include "platform/files/internal/InUseMarks.h"

#include "platform/base/Lock.h"
#include "platform/files/FileApi.h"
#include "platform/files/PathMapping.h"

#include <filesystem>
#include <set>

namespace platform {

namespace {

struct Marks {
    platform::Lock mutex;
    std::set<std::string> paths GUARDED_BY(mutex);
};

Marks& InUse()
{
    static auto* s_marks = new Marks;
    return *s_marks;
}

// Makes "dir/./a" and "dir/a" the same key; a failure in absolute() is ignored.
std::string Key(const std::string& nativePath)
{
    std::error_code ignored;
    return std::filesystem::absolute(nativePath, ignored).lexically_normal().string();
}

} // namespace

bool IsMarkedInUse(const std::string& nativePath)
{
    Marks& marks = InUse();
    platform::LockGuard guard(marks.mutex);
    // With no marks, the set lookup and Key's path work are both skipped.
    return !marks.paths.empty() && marks.paths.count(Key(nativePath)) != 0;
}

void MoveInUseMark(const std::string& fromNative, const std::string& toNative)
{
    Marks& marks = InUse();
    platform::LockGuard guard(marks.mutex);
    if (marks.paths.erase(Key(fromNative)) != 0)
        marks.paths.insert(Key(toNative));
}

void SetFileInUseForTesting(LPCSTR path, bool inUse)
{
    Marks& marks = InUse();
    platform::LockGuard guard(marks.mutex);
    // Takes a system path and converts it to native before keying.
    if (inUse)
        marks.paths.insert(Key(NativePath(path)));
    else
        marks.paths.erase(Key(NativePath(path)));
}

void ClearFilesInUseForTesting()
{
    Marks& marks = InUse();
    platform::LockGuard guard(marks.mutex);
    marks.paths.clear();
}

} // namespace platform
