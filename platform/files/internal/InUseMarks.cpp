#include "platform/files/internal/InUseMarks.h"

#include "platform/files/FileApi.h"
#include "platform/files/PathMapping.h"

#include <filesystem>
#include <mutex>
#include <set>

namespace platform {

namespace {

struct Marks {
    std::mutex mutex;
    std::set<std::string> paths;
};

Marks& InUse()
{
    static auto* s_marks = new Marks;
    return *s_marks;
}

std::string Key(const std::string& nativePath)
{
    std::error_code ignored;
    return std::filesystem::absolute(nativePath, ignored).lexically_normal().string();
}

} // namespace

bool IsMarkedInUse(const std::string& nativePath)
{
    Marks& marks = InUse();
    std::lock_guard<std::mutex> guard(marks.mutex);
    return !marks.paths.empty() && marks.paths.count(Key(nativePath)) != 0;
}

void MoveInUseMark(const std::string& fromNative, const std::string& toNative)
{
    Marks& marks = InUse();
    std::lock_guard<std::mutex> guard(marks.mutex);
    if (marks.paths.erase(Key(fromNative)) != 0)
        marks.paths.insert(Key(toNative));
}

void SetFileInUseForTesting(LPCSTR path, bool inUse)
{
    Marks& marks = InUse();
    std::lock_guard<std::mutex> guard(marks.mutex);
    if (inUse)
        marks.paths.insert(Key(NativePath(path)));
    else
        marks.paths.erase(Key(NativePath(path)));
}

void ClearFilesInUseForTesting()
{
    Marks& marks = InUse();
    std::lock_guard<std::mutex> guard(marks.mutex);
    marks.paths.clear();
}

} // namespace platform
