/*
 * Implements the platform's path-based file calls. Each call converts the system path with
 * NativePath, acts through POSIX calls and maps errno to a last error; ENOENT under a missing
 * parent folder becomes ERROR_PATH_NOT_FOUND. Copies, and moves across file systems, go through
 * WriteCopyBeside, which builds a complete temporary beside the target. rename then places it,
 * replacing any existing target, or link places it while refusing one. Paths marked in use through
 * InUseMarks are refused for delete, copy-over and replacing moves, and Move carries the mark to
 * the new name.
 */
#include "platform/files/FileApi.h"

#include "platform/base/Clock.h"
#include "platform/base/LastError.h"
#include "platform/base/ScopedFd.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/internal/InUseMarks.h"
#include "platform/files/internal/StatTimes.h"
#include "platform/files/PathMapping.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::NativePath;
using platform::ScopedFd;

BOOL FailWithErrno()
{
    SetLastError(platform::ErrorFromErrno(errno));
    return FALSE;
}

BOOL FailWith(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// A missing parent folder is "path not found", as on the platform.
BOOL FailWithErrnoOf(const std::string& nativePath)
{
    // Only ENOENT whose parent folder is also missing becomes ERROR_PATH_NOT_FOUND; every other
    // errno goes through ErrorFromErrno.
    if (errno == ENOENT && ::access(platform::NativeFolderOf(nativePath).c_str(), F_OK) != 0)
        return FailWith(ERROR_PATH_NOT_FOUND);
    return FailWithErrno();
}

// A link gets REPARSE_POINT and takes its other attributes from its target; a broken link returns
// REPARSE_POINT alone. READONLY depends only on the owner's write bit. For example, a folder with
// mode 0555 gives DIRECTORY|READONLY (0x11), and a 0644 file gives NORMAL (0x80).
DWORD AttributesOf(const struct stat& linkStatus, const std::string& nativePath)
{
    DWORD attributes = 0;
    struct stat status = linkStatus;
    if (S_ISLNK(linkStatus.st_mode)) {
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        if (::stat(nativePath.c_str(), &status) != 0)
            return attributes;
    }
    if (S_ISDIR(status.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((status.st_mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

bool Exists(const std::string& nativePath)
{
    struct stat status {};
    return ::lstat(nativePath.c_str(), &status) == 0;
}

std::string TemporaryBeside(const std::string& nativePath)
{
    static std::atomic<unsigned> s_counter { 0 };
    // The ".~copy" prefix keeps these names apart from the ".~" temporaries that
    // ReplaceFileContents uses.
    return nativePath + ".~copy" + std::to_string(::getpid()) + "-" + std::to_string(++s_counter);
}

bool CopyContent(int from, int to)
{
    for (;;) {
        // With a null offset, sendfile advances the source's own file position, moving up to 1 MiB
        // per call, until it returns 0 at the end of the source.
        ssize_t sent = ::sendfile(to, from, nullptr, 1 << 20);
        if (sent == 0)
            return true;
        if (sent < 0 && errno != EINTR)
            return false;
    }
}

// Writes a copy of `source` beside `target` with the source's permission
// bits (plus an existing target's execute bits) and modification time.
bool WriteCopyBeside(const std::string& source, const std::string& target, std::string& temporary)
{
    ScopedFd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from.valid())
        return false;
    struct stat sourceStatus {};
    if (::fstat(from.get(), &sourceStatus) != 0)
        return false;
    if (S_ISDIR(sourceStatus.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // Execute bits from an existing target are added to the source's mode, e.g. a 0644 source
    // copied over a 0755 target gives 0755.
    mode_t mode = sourceStatus.st_mode & 07777;
    struct stat targetStatus {};
    if (::stat(target.c_str(), &targetStatus) == 0)
        mode |= targetStatus.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH);
    temporary = TemporaryBeside(target);
    // The temporary is created with 0600, so no one else can read a partial copy; fchmod sets the
    // final mode after the content is written.
    ScopedFd to(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!to.valid())
        return false;
    // futimens runs after the content is written, so the writes cannot move the copy's
    // modification time away from the source's.
    const timespec times[2] = { sourceStatus.st_atim, sourceStatus.st_mtim };
    bool ok = CopyContent(from.get(), to.get()) && ::fchmod(to.get(), mode) == 0 && ::futimens(to.get(), times) == 0;
    // errno is saved before close and unlink can overwrite it, so the caller sees the first
    // failure.
    int error = errno;
    if (::close(to.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        errno = error;
    }
    return ok;
}

// Moves a file across file systems: a copy that refuses or replaces an
// existing target, then the source removed.
BOOL CopyThenDelete(const std::string& source, const std::string& target, bool replace)
{
    std::string temporary;
    if (!WriteCopyBeside(source, target, temporary))
        return FailWithErrnoOf(target);
    // link fails with EEXIST on an existing target. In either case the temporary name is unlinked
    // next: after link the target keeps its own name for the data, and after rename the temporary
    // name is already gone.
    bool placed = replace ? ::rename(temporary.c_str(), target.c_str()) == 0 : ::link(temporary.c_str(), target.c_str()) == 0;
    int error = errno;
    ::unlink(temporary.c_str());
    if (!placed) {
        errno = error;
        return FailWithErrnoOf(target);
    }
    ::unlink(source.c_str());
    return TRUE;
}

BOOL Move(LPCSTR source, LPCSTR target, DWORD flags)
{
    if (!source || !target)
        return FailWith(ERROR_INVALID_PARAMETER);
    // Any bit outside the three accepted flags is refused.
    if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) != 0)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string from = NativePath(source);
    std::string to = NativePath(target);
    bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    if (replace && platform::IsMarkedInUse(to))
        return FailWith(ERROR_ACCESS_DENIED);
    struct stat targetStatus {};
    // rename would replace an empty folder with a folder, so a folder target is refused before
    // rename is tried.
    if (replace && ::lstat(to.c_str(), &targetStatus) == 0 && S_ISDIR(targetStatus.st_mode))
        return FailWith(ERROR_ACCESS_DENIED);
    // RENAME_NOREPLACE makes the refusal of an existing target part of the rename itself, reported
    // as EEXIST.
    int result = replace ? ::rename(from.c_str(), to.c_str())
                         : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // EXDEV means the two paths are on different file systems; the copy fallback runs only when
    // MOVEFILE_COPY_ALLOWED is given.
    if (result != 0 && errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) != 0) {
        if (!CopyThenDelete(from, to, replace))
            return FALSE;
    } else if (result != 0) {
        if (errno == EEXIST)
            return FailWith(ERROR_ALREADY_EXISTS);
        return FailWithErrnoOf(to);
    }
    platform::MoveInUseMark(from, to);
    return TRUE;
}

} // namespace

DWORD GetFileAttributes(LPCSTR path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string native = NativePath(path);
    struct stat status {};
    // lstat, so a symbolic link is reported itself and not just as its target.
    if (::lstat(native.c_str(), &status) != 0) {
        FailWithErrnoOf(native);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(status, native);
}

BOOL GetFileAttributesEx(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information)
{
    if (!path || !information || level != GetFileExInfoStandard)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string native = NativePath(path);
    struct stat linkStatus {};
    if (::lstat(native.c_str(), &linkStatus) != 0)
        return FailWithErrnoOf(native);
    struct stat status = linkStatus;
    if (S_ISLNK(linkStatus.st_mode))
        ::stat(native.c_str(), &status);
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
    data->dwFileAttributes = AttributesOf(linkStatus, native);
    data->ftCreationTime = platform::FileTimeFromTimespec(status.st_ctim);
    data->ftLastAccessTime = platform::FileTimeFromTimespec(status.st_atim);
    data->ftLastWriteTime = platform::FileTimeFromTimespec(status.st_mtim);
    // Splits the 64-bit size into two halves, e.g. 5 GiB (0x140000000) gives high 1 and low
    // 0x40000000; a folder reports 0.
    std::uint64_t size = S_ISDIR(status.st_mode) ? 0 : static_cast<std::uint64_t>(status.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    return TRUE;
}

BOOL SetFileAttributes(LPCSTR path, DWORD attributes)
{
    if (!path)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string native = NativePath(path);
    struct stat status {};
    if (::stat(native.c_str(), &status) != 0)
        return FailWithErrnoOf(native);
    // A folder is accepted, and its mode is left unchanged.
    if (S_ISDIR(status.st_mode))
        return TRUE;
    mode_t mode = status.st_mode & 07777;
    // For example, mode 0664 becomes 0444 with READONLY set, and stays 0664 (with owner write
    // ensured) without it.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (::chmod(native.c_str(), mode) != 0)
        return FailWithErrno();
    return TRUE;
}

BOOL PathFileExists(LPCSTR path)
{
    return path && Exists(NativePath(path)) ? TRUE : FALSE;
}

BOOL DeleteFile(LPCSTR path)
{
    if (!path)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string native = NativePath(path);
    if (platform::IsMarkedInUse(native))
        return FailWith(ERROR_SHARING_VIOLATION);
    struct stat status {};
    if (::lstat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return FailWith(ERROR_ACCESS_DENIED);
    if (::unlink(native.c_str()) != 0)
        return FailWithErrnoOf(native);
    return TRUE;
}

BOOL CopyFile(LPCSTR source, LPCSTR target, BOOL failIfExists)
{
    if (!source || !target)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string from = NativePath(source);
    std::string to = NativePath(target);
    // This early check gives a quick answer; link below keeps the refusal atomic should a file
    // appear in the meantime.
    if (failIfExists && Exists(to))
        return FailWith(ERROR_FILE_EXISTS);
    if (platform::IsMarkedInUse(to))
        return FailWith(ERROR_SHARING_VIOLATION);
    std::string temporary;
    if (!WriteCopyBeside(from, to, temporary)) {
        // Tells a missing source (ERROR_FILE_NOT_FOUND) apart from a missing target folder.
        if (errno == ENOENT && !Exists(from))
            return FailWith(ERROR_FILE_NOT_FOUND);
        return FailWithErrnoOf(to);
    }
    // link() refuses an existing target atomically; rename() replaces in one step.
    bool placed = failIfExists ? ::link(temporary.c_str(), to.c_str()) == 0 : ::rename(temporary.c_str(), to.c_str()) == 0;
    int error = errno;
    ::unlink(temporary.c_str());
    if (!placed) {
        if (error == EEXIST)
            return FailWith(ERROR_FILE_EXISTS);
        errno = error;
        return FailWithErrnoOf(to);
    }
    return TRUE;
}

BOOL MoveFile(LPCSTR source, LPCSTR target)
{
    // MoveFile never replaces an existing target, but does allow the copy across file systems.
    return Move(source, target, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileEx(LPCSTR source, LPCSTR target, DWORD flags)
{
    return Move(source, target, flags);
}

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string native = NativePath(path);
    // The folder is created with 0777 less the umask.
    if (::mkdir(native.c_str(), 0777) != 0) {
        if (errno == ENOENT)
            return FailWith(ERROR_PATH_NOT_FOUND);
        return FailWithErrno();
    }
    return TRUE;
}

BOOL RemoveDirectory(LPCSTR path)
{
    if (!path)
        return FailWith(ERROR_INVALID_PARAMETER);
    if (::rmdir(NativePath(path).c_str()) != 0)
        return FailWithErrno();
    return TRUE;
}

BOOL MakeSureDirectoryPathExists(LPCSTR path)
{
    if (!path)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string native = NativePath(path);
    size_t last = native.rfind('/');
    if (last == std::string::npos)
        return TRUE;
    // The search starts at index 1, so the leading '/' of an absolute path is never turned into an
    // empty folder name. For "a/b/c.txt" it creates "a", then "a/b", but never "c.txt". With a
    // doubled "//", the prefix ends in '/' and is skipped.
    for (size_t slash = native.find('/', 1); slash != std::string::npos && slash <= last; slash = native.find('/', slash + 1)) {
        std::string folder = native.substr(0, slash);
        if (folder.empty() || folder.back() == '/')
            continue;
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            return FailWithErrno();
    }
    struct stat status {};
    // mkdir accepts EEXIST even when the existing path is a file, so this final stat confirms that
    // the last folder really is a folder.
    if (last > 0 && (::stat(native.substr(0, last).c_str(), &status) != 0 || !S_ISDIR(status.st_mode)))
        return FailWith(ERROR_PATH_NOT_FOUND);
    return TRUE;
}

DWORD GetCurrentDirectory(DWORD size, LPSTR buffer)
{
    // getcwd with a null buffer and size 0 allocates a string as long as needed, which std::free
    // releases below.
    char* native = ::getcwd(nullptr, 0);
    if (!native) {
        FailWithErrno();
        return 0;
    }
    CString path = platform::SystemPath(native);
    std::free(native);
    DWORD length = static_cast<DWORD>(path.GetLength());
    // The copy needs length+1 bytes, e.g. length 10 with size 10 returns 11 and copies nothing.
    if (!buffer || size <= length)
        return length + 1;
    std::memcpy(buffer, path.GetString(), length + 1);
    return length;
}

BOOL SetCurrentDirectory(LPCSTR path)
{
    if (!path)
        return FailWith(ERROR_INVALID_PARAMETER);
    if (::chdir(NativePath(path).c_str()) != 0)
        return FailWithErrno();
    return TRUE;
}
