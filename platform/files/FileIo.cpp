/*
 * Implements the handle-based file calls. CreateFile opens a descriptor, wraps it in a FileObject
 * and registers it with AddKernelHandle. Later calls resolve the handle through Find, which sets
 * ERROR_INVALID_HANDLE when the handle names no FileObject. Reads and writes share the Transfer
 * loop, while seek, size and times go to lseek, fstat and futimens on the object's descriptor.
 */
#include "platform/files/FileIo.h"

#include "platform/base/Clock.h"
#include "platform/base/LastError.h"
#include "platform/base/ScopedFd.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileApi.h"
#include "platform/files/internal/InUseMarks.h"
#include "platform/files/internal/StatTimes.h"
#include "platform/files/PathMapping.h"
#include "platform/kernel/KernelObject.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::ScopedFd;

// Owns the descriptor of one open file through its ScopedFd, and holds it as long as a reference
// to the object remains.
class FileObject final : public platform::KernelObject {
public:
    explicit FileObject(ScopedFd fd)
        : m_fd(std::move(fd))
    {
    }
    int fd() const { return m_fd.get(); }

private:
    ScopedFd m_fd;
};

std::shared_ptr<FileObject> Find(HANDLE file)
{
    auto object = platform::FindKernelObjectOf<FileObject>(HandleValue(file));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

BOOL FailWithErrno()
{
    SetLastError(platform::ErrorFromErrno(errno));
    return FALSE;
}

// Moves `size` bytes through `io` (read or write), resuming after
// interruptions; a read stops early at the end of the file.
template <typename Byte, typename Io>
BOOL Transfer(HANDLE file, Byte* bytes, DWORD size, LPDWORD done, OVERLAPPED* overlapped, Io io)
{
    if (done)
        *done = 0;
    // Overlapped I/O is not supported, and a null buffer is accepted only for a zero-byte
    // transfer.
    if (overlapped || (!bytes && size > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto object = Find(file);
    if (!object)
        return FALSE;
    DWORD total = 0;
    while (total < size) {
        // Each pass resumes at offset total, so a short read or write is continued and not treated
        // as the end.
        ssize_t moved = io(object->fd(), bytes + total, size - total);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0) {
            // On failure, done still receives the bytes moved before the error.
            if (done)
                *done = total;
            return FailWithErrno();
        }
        // A return of 0 ends the loop, which for a read means end of file; total then reports the
        // shorter count.
        if (moved == 0)
            break;
        total += static_cast<DWORD>(moved);
    }
    if (done)
        *done = total;
    return TRUE;
}

int OpenFlags(DWORD access)
{
    bool read = (access & GENERIC_READ) != 0;
    bool write = (access & GENERIC_WRITE) != 0;
    int flags = O_CLOEXEC;
    // Access with neither GENERIC_READ nor GENERIC_WRITE, such as 0, opens the file read-only.
    if (read && write)
        flags |= O_RDWR;
    else if (write)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    return flags;
}

int OpenForDisposition(const std::string& native, int flags, DWORD disposition, mode_t mode, bool& existed)
{
    struct stat status {};
    // existed comes from a stat before any open, and is what CreateFile later uses to choose
    // ERROR_ALREADY_EXISTS.
    existed = ::stat(native.c_str(), &status) == 0;
    switch (disposition) {
    case OPEN_EXISTING:
        return ::open(native.c_str(), flags);
    case OPEN_ALWAYS:
        return ::open(native.c_str(), flags | O_CREAT, mode);
    case CREATE_ALWAYS:
        if (existed && S_ISDIR(status.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        // CREATE_ALWAYS unlinks and creates a fresh file instead of truncating, so an open or
        // mapped copy of the old file keeps its content. ENOENT is tolerated, since the file may
        // vanish after the stat. O_EXCL then fails with EEXIST if another creator gets in first.
        if (existed && ::unlink(native.c_str()) != 0 && errno != ENOENT)
            return -1;
        return ::open(native.c_str(), flags | O_CREAT | O_EXCL, mode);
    default:
        errno = EINVAL;
        return -1;
    }
}

timespec ToTimespec(const FILETIME* time)
{
    // A null time becomes UTIME_OMIT, which leaves that time unchanged.
    return time ? platform::TimespecFromFileTime(*time) : timespec { 0, UTIME_OMIT };
}

} // namespace

HANDLE CreateFile(LPCSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD flagsAndAttributes,
    HANDLE)
{
    if (!path || (disposition != CREATE_ALWAYS && disposition != OPEN_EXISTING && disposition != OPEN_ALWAYS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string native = platform::NativePath(path);
    if (disposition == CREATE_ALWAYS && platform::IsMarkedInUse(native)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // FILE_ATTRIBUTE_READONLY creates the file with 0444 instead of 0666; the umask still applies.
    mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    bool existed = false;
    ScopedFd fd(OpenForDisposition(native, OpenFlags(access), disposition, mode, existed));
    if (!fd.valid()) {
        if (errno == ENOENT && ::access(platform::NativeFolderOf(native).c_str(), F_OK) != 0)
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    // A writer that does not share writing keeps other such writers out
    // while it holds the file.
    if ((access & GENERIC_WRITE) && !(shareMode & FILE_SHARE_WRITE) && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = platform::AddKernelHandle(std::make_shared<FileObject>(std::move(fd)));
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    // ERROR_ALREADY_EXISTS tells an OPEN_ALWAYS or CREATE_ALWAYS caller that the file was already
    // there; otherwise the last error is cleared.
    SetLastError(existed && disposition != OPEN_EXISTING ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, OVERLAPPED* overlapped)
{
    return Transfer(file, static_cast<char*>(buffer), toRead, read, overlapped,
        [](int fd, char* bytes, size_t size) { return ::read(fd, bytes, size); });
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, OVERLAPPED* overlapped)
{
    return Transfer(file, static_cast<const char*>(buffer), toWrite, written, overlapped,
        [](int fd, const char* bytes, size_t size) { return ::write(fd, bytes, size); });
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method)
{
    auto object = Find(file);
    if (!object)
        return INVALID_SET_FILE_POINTER;
    // method indexes this table, after the range check below.
    static constexpr int kWhence[] = { SEEK_SET, SEEK_CUR, SEEK_END };
    if (method > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // With distanceHigh, the two halves form one 64-bit offset, e.g. high 1 and low 0 give
    // 0x100000000 (4 GiB). Without it, distance is sign-extended, so a negative value moves
    // backwards.
    std::int64_t offset = distanceHigh
        ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) | static_cast<std::uint32_t>(distance))
        : distance;
    off_t position = ::lseek(object->fd(), offset, kWhence[method]);
    if (position < 0) {
        FailWithErrno();
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
    SetLastError(ERROR_SUCCESS);
    // Returns the low 32 bits of the new position; the high half goes back through distanceHigh
    // when given.
    return static_cast<DWORD>(position);
}

BOOL SetEndOfFile(HANDLE file)
{
    auto object = Find(file);
    if (!object)
        return FALSE;
    off_t position = ::lseek(object->fd(), 0, SEEK_CUR);
    // ftruncate at the current position cuts the file there, or extends it with zeros when the
    // position lies past the end.
    if (position < 0 || ::ftruncate(object->fd(), position) != 0)
        return FailWithErrno();
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    auto object = Find(file);
    struct stat status {};
    if (!object || ::fstat(object->fd(), &status) != 0) {
        // Find has already set ERROR_INVALID_HANDLE, so only an fstat failure sets errno here.
        if (object)
            FailWithErrno();
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<std::uint64_t>(status.st_size);
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
{
    auto object = Find(file);
    if (!object)
        return FALSE;
    struct stat status {};
    if (::fstat(object->fd(), &status) != 0)
        return FailWithErrno();
    if (creation)
        *creation = platform::FileTimeFromTimespec(status.st_ctim);
    if (lastAccess)
        *lastAccess = platform::FileTimeFromTimespec(status.st_atim);
    if (lastWrite)
        *lastWrite = platform::FileTimeFromTimespec(status.st_mtim);
    return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME*, const FILETIME* lastAccess, const FILETIME* lastWrite)
{
    auto object = Find(file);
    if (!object)
        return FALSE;
    // The creation time is ignored; a null time pointer leaves that time unchanged.
    const timespec times[2] = { ToTimespec(lastAccess), ToTimespec(lastWrite) };
    if (::futimens(object->fd(), times) != 0)
        return FailWithErrno();
    return TRUE;
}

BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME* time)
{
    if (!time)
        return FALSE;
    // The date packs day in bits 0-4, month in bits 5-8 and years since 1980 in bits 9-15. The
    // time packs seconds halved in bits 0-4, minutes in bits 5-10 and hours in bits 11-15. For
    // example, 30 in the low five bits gives 60 seconds, which the range check refuses.
    int day = dosDate & 0x1F;
    int month = (dosDate >> 5) & 0xF;
    int year = 1980 + (dosDate >> 9);
    int second = (dosTime & 0x1F) * 2;
    int minute = (dosTime >> 5) & 0x3F;
    int hour = dosTime >> 11;
    if (day < 1 || day > 31 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // timegm reads the fields as UTC; the seconds are scaled to microseconds for the FILETIME
    // conversion.
    std::time_t seconds = ::timegm(&fields);
    *time = platform::UnixMicrosToFileTime(static_cast<std::int64_t>(seconds) * 1'000'000);
    return TRUE;
}
