/*
 * Carries out FO_DELETE. SHFileOperation walks the source list and hands each path to DeletePath,
 * which normalises it, refuses roots and bare drives, opens the parent folder and lets RemoveEntry
 * delete the entry. RemoveEntry works only through descriptors and *at calls, recursing into
 * folders depth first. Processing stops at the first path that fails.
 */
#include "platform/files/ShellFileOperation.h"

#include "platform/base/LastError.h"
#include "platform/base/ScopedFd.h"
#include "platform/files/internal/InUseMarks.h"
#include "platform/files/PathMapping.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsBareDrive(std::string_view path)
{
    // True for "C:", "C:\" or "d:/\"; false for "C:x" or "C".
    if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0])))
        return false;
    return path.substr(2).find_first_not_of("\\/") == std::string_view::npos;
}

// The absolute, normalised form of the path, or nothing when it must not be
// deleted: empty, a bare drive, or the root.
std::optional<std::filesystem::path> DeletablePath(std::string_view systemPath)
{
    if (systemPath.empty() || IsBareDrive(systemPath))
        return std::nullopt;
    std::error_code error;
    // lexically_normal folds "." and ".." without touching the disk; "/a/b/.." becomes "/a/",
    // whose empty file name the next step strips to "/a".
    std::filesystem::path normal = std::filesystem::absolute(platform::NativePath(systemPath), error).lexically_normal();
    if (error)
        return std::nullopt;
    if (!normal.has_filename())
        normal = normal.parent_path();
    // The root, whatever trailing separators it had, ends up here equal to its own root path.
    if (normal == normal.root_path() || !normal.has_filename())
        return std::nullopt;
    return normal;
}

int ErrorOf(int error)
{
    return static_cast<int>(platform::ErrorFromErrno(error));
}

// Removes `name` inside the open folder `parent`, descending into folders
// through descriptors opened with O_NOFOLLOW, so a link swapped in meanwhile
// is never followed.
int RemoveEntry(int parent, const char* name, const std::string& nativePath)
{
    struct stat status {};
    if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return ErrorOf(errno);
    if (!S_ISDIR(status.st_mode)) {
        // Only non-folders are checked against the in-use marks, by their normalised native path.
        if (platform::IsMarkedInUse(nativePath))
            return static_cast<int>(ERROR_SHARING_VIOLATION);
        return ::unlinkat(parent, name, 0) == 0 ? 0 : ErrorOf(errno);
    }
    platform::ScopedFd folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return ErrorOf(errno);
    DIR* listing = ::fdopendir(folder.get());
    if (!listing)
        return ErrorOf(errno);
    // fdopendir took ownership of the descriptor and closedir closes it; releasing it keeps
    // ScopedFd from closing it a second time.
    int folderFd = folder.release(); // owned by `listing` now
    int result = 0;
    while (dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // The first error is kept, but the remaining entries are still removed; the folder itself
        // is then left in place.
        if (int error = RemoveEntry(folderFd, entry->d_name, nativePath + "/" + entry->d_name); error != 0 && result == 0)
            result = error;
    }
    ::closedir(listing);
    if (result != 0)
        return result;
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 ? 0 : ErrorOf(errno);
}

int DeletePath(std::string_view systemPath)
{
    std::optional<std::filesystem::path> path = DeletablePath(systemPath);
    if (!path)
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    platform::ScopedFd parent(::open(path->parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A missing parent folder means the path itself is missing too.
    if (!parent.valid())
        return static_cast<int>(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorOf(errno));
    return RemoveEntry(parent.get(), path->filename().c_str(), path->string());
}

} // namespace

int SHFileOperation(LPSHFILEOPSTRUCT operation)
{
    if (!operation || operation->wFunc != FO_DELETE || !operation->pFrom)
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    operation->fAnyOperationsAborted = FALSE;
    if (*operation->pFrom == '\0')
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    // Each step skips past the current string and its zero; the empty string after the last one
    // ends the loop, and earlier deletions stay done when a later path fails.
    for (const char* path = operation->pFrom; *path; path += std::strlen(path) + 1) {
        if (int error = DeletePath(path); error != 0)
            return error;
    }
    return 0;
}
