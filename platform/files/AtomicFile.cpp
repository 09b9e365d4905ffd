/*
 * Implements the whole-file read, the atomic replacement and the folder lock on POSIX calls, and
 * reports failures through SetLastError, with errno translated by ErrorFromErrno.
 * ReplaceFileContents writes a uniquely named temporary beside the target, flushes it to disk and
 * renames it over the target. ReadWholeFile sizes its first read from fstat and keeps reading
 * until end of file. FolderLock holds an flock on an open folder descriptor until it is destroyed.
 */
#include "platform/files/AtomicFile.h"

#include "platform/base/LastError.h"
#include "platform/base/ScopedFd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

void SetErrorFromErrno()
{
    SetLastError(ErrorFromErrno(errno));
}

// write may accept fewer bytes than asked, so each pass drops the prefix it wrote and tries again.
// EINTR retries; any other failure returns false and leaves errno for the caller.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string TemporaryNameFor(const std::string& nativePath)
{
    // The atomic counter keeps names distinct across threads, and the process id keeps them
    // distinct across processes, e.g. "/d/a.ini.~4242-1" and then "/d/a.ini.~4242-2".
    static std::atomic<unsigned> s_counter { 0 };
    return nativePath + ".~" + std::to_string(::getpid()) + "-" + std::to_string(++s_counter);
}

} // namespace

// Splits at the last '/': "a" gives ".", "/a" gives "/", and "x/y/a" gives "x/y".
std::string NativeFolderOf(const std::string& nativePath)
{
    size_t slash = nativePath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return nativePath.substr(0, slash);
}

ReadStatus ReadWholeFile(const std::string& nativePath, std::string& bytes)
{
    bytes.clear();
    ScopedFd fd(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        int error = errno;
        // A missing folder on the way is "path not found", as on the platform.
        if (error == ENOENT && ::access(NativeFolderOf(nativePath).c_str(), F_OK) != 0)
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            SetLastError(ErrorFromErrno(error));
        // ENOTDIR, where a file stands in place of a folder on the way, also counts as Missing
        // rather than Failed.
        return (error == ENOENT || error == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Failed;
    }
    // Read in place, in one block as large as the file is said to be, and
    // on while it grows.
    // Growth past the announced size is read in blocks of this many bytes.
    constexpr size_t kGrowthBlock = 16384;
    struct stat status {};
    size_t block = kGrowthBlock;
    if (::fstat(fd.get(), &status) == 0 && status.st_size > 0)
        block = static_cast<size_t>(status.st_size) + 1;
    for (;;) {
        size_t held = bytes.size();
        // The string is grown first and read into directly, then trimmed to what actually arrived.
        bytes.resize(held + block);
        ssize_t got = ::read(fd.get(), bytes.data() + held, block);
        if (got < 0 && errno == EINTR) {
            bytes.resize(held);
            continue;
        }
        bytes.resize(held + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0) {
            SetErrorFromErrno();
            bytes.clear();
            return ReadStatus::Failed;
        }
        if (got == 0)
            break;
        block = kGrowthBlock;
    }
    return ReadStatus::Ok;
}

bool ReplaceFileContents(const std::string& nativePath, std::string_view bytes)
{
    std::string temporary = TemporaryNameFor(nativePath);
    // O_EXCL makes open fail on a leftover temporary name instead of writing into a file that
    // someone else created.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        return false;
    }
    struct stat existing {};
    if (::stat(nativePath.c_str(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    // fdatasync runs before rename, so the new name never points at data that a crash could still
    // lose.
    bool ok = WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
    if (!ok)
        SetErrorFromErrno();
    // A close failure counts only when everything before it succeeded, so the first error stays
    // the reported one.
    if (::close(fd) != 0 && ok) {
        SetErrorFromErrno();
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), nativePath.c_str()) != 0) {
        SetErrorFromErrno();
        ok = false;
    }
    // On any failure the temporary is removed; on success rename has already consumed it.
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

FolderLock::FolderLock(const std::string& nativeFolder)
{
    int fd = ::open(nativeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        return;
    }
    // flock blocks until the lock is granted; an interrupting signal only restarts the wait.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            SetErrorFromErrno();
            ::close(fd);
            return;
        }
    }
    // m_fd is set only once the lock is granted, so IsHeld means the lock is held, and closing the
    // descriptor in the destructor releases it.
    m_fd = fd;
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace platform
