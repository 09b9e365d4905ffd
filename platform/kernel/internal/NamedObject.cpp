/*
 * Maps object names to files in a private per-user folder and tracks their lifetime with flocks.
 * Open holds the folder's exclusive lock, opens or creates the file, and tries an exclusive lock
 * on it. Winning means no process holds the object: the file is new or stale, and gets sized and
 * initialised, or is removed for an open of an existing object. A shared lock is then kept for as
 * long as the NamedObjectFile lives. The destructor removes the file only when nobody else holds
 * it.
 */
#include "platform/kernel/internal/NamedObject.h"

#include "platform/base/HexDigit.h"
#include "platform/base/LastError.h"
#include "platform/base/PrivateFolder.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/KernelObjectFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr size_t kLongestFileName = 200;

std::string FolderPath()
{
    if (const char* configured = std::getenv("TRAVIK_KERNEL_OBJECTS"); configured && *configured)
        return configured;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/travik";
    return "/tmp/travik-" + std::to_string(geteuid());
}

class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
    {
        std::string path = folder + "/.lock";
        m_descriptor.reset(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        // A failed lock clears the descriptor, so Held reports false and callers stop.
        if (m_descriptor.valid() && flock(m_descriptor.get(), LOCK_EX) != 0)
            m_descriptor.reset();
    }

    bool Held() const { return m_descriptor.valid(); }

private:
    ScopedFd m_descriptor;
};

bool NobodyElseHolds(int descriptor)
{
    // Non-blocking. It succeeds only when no other descriptor holds a lock on the file; a shared
    // lock of our own converts in place.
    return flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

bool SameFile(int descriptor, const std::string& path)
{
    struct stat open {}, named {};
    // Compares device and inode, so a newer object that already replaced the path is not removed.
    return fstat(descriptor, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

bool KeepChar(unsigned char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
}

} // namespace

std::string PreparedKernelObjectFolder(DWORD& error)
{
    std::string folder = FolderPath();
    error = PreparePrivateFolder(folder);
    return error == ERROR_SUCCESS ? folder : std::string();
}

std::string NamedObjectFileName(NamedKind kind, std::string_view name)
{
    std::string fileName = kind == NamedKind::Event ? "event-" : "mapping-";
    for (char ch : name) {
        auto byte = static_cast<unsigned char>(ch);
        if (KeepChar(byte)) {
            fileName += ch;
        } else {
            fileName += '%';
            AppendHexByte(fileName, byte);
        }
    }
    // Checked after escaping, since each escaped byte takes three characters. An event name of 64
    // bytes that all need escaping gives 6 + 192 = 198 and fits; 65 such bytes give 201 and fail.
    if (fileName.size() > kLongestFileName)
        return {};
    return fileName;
}

NamedObjectFile::NamedObjectFile(std::string folder, std::string path, ScopedFd descriptor, std::size_t size)
    : m_folder(std::move(folder))
    , m_path(std::move(path))
    , m_descriptor(std::move(descriptor))
    , m_size(size)
{
}

NamedObjectFile::Result NamedObjectFile::Open(NamedKind kind, std::string_view name, NamedOpen mode, std::size_t size,
    const Initializer& initialize)
{
    Result result;
    std::string fileName = NamedObjectFileName(kind, name);
    if (fileName.empty()) {
        result.error = ERROR_INVALID_PARAMETER;
        return result;
    }
    DWORD folderError = ERROR_SUCCESS;
    std::string folder = PreparedKernelObjectFolder(folderError);
    if (folder.empty()) {
        result.error = folderError;
        return result;
    }
    FolderLock lock(folder);
    if (!lock.Held()) {
        result.error = ErrorFromErrno(errno);
        return result;
    }
    std::string path = folder + "/" + fileName;
    int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (mode == NamedOpen::CreateOrOpen ? O_CREAT : 0);
    ScopedFd owned(open(path.c_str(), flags, 0600));
    const int descriptor = owned.get();
    if (!owned.valid()) {
        result.error = ErrorFromErrno(errno);
        return result;
    }
    // If fresh, the exclusive lock taken here stays held and becomes the shared lock below.
    bool fresh = NobodyElseHolds(descriptor);
    if (fresh && mode == NamedOpen::OpenExisting) {
        // Left behind by a holder that crashed: gone, as on the platform.
        unlink(path.c_str());
        result.error = ERROR_FILE_NOT_FOUND;
        return result;
    }
    if (fresh) {
        // Truncating to 0 first discards a stale object's contents, so every byte of the new size
        // reads as zero.
        bool sized = ftruncate(descriptor, 0) == 0 && ftruncate(descriptor, static_cast<off_t>(size)) == 0;
        DWORD error = sized ? ERROR_SUCCESS : ErrorFromErrno(errno);
        if (sized && initialize && !initialize(descriptor))
            error = ERROR_NOT_ENOUGH_MEMORY;
        if (error != ERROR_SUCCESS) {
            // Removed while the folder lock is held, so no opener ever sees a half-made object.
            unlink(path.c_str());
            result.error = error;
            return result;
        }
    }
    // Under the folder lock nobody else can hold the exclusive lock, so
    // turning ours into (or taking) a shared one cannot wait.
    struct stat info {};
    if (flock(descriptor, LOCK_SH) != 0 || fstat(descriptor, &info) != 0) {
        result.error = ErrorFromErrno(errno);
        return result;
    }
    result.created = fresh;
    // Size comes from fstat, so an opener gets the creator's size rather than the one it passed.
    result.file.reset(new NamedObjectFile(std::move(folder), std::move(path), std::move(owned), static_cast<std::size_t>(info.st_size)));
    return result;
}

NamedObjectFile::~NamedObjectFile()
{
    FolderLock lock(m_folder);
    // A holder that is not the last fails the exclusive test. The folder lock keeps an Open from
    // reaching the file between that test and the unlink.
    if (lock.Held() && NobodyElseHolds(m_descriptor.get()) && SameFile(m_descriptor.get(), m_path))
        unlink(m_path.c_str());
}

HANDLE AddNamedObjectHandle(std::shared_ptr<KernelObject> object, bool created, NamedOpen mode)
{
    HANDLE handle = AddKernelHandle(std::move(object));
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SetLastError(created || mode == NamedOpen::OpenExisting ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return handle;
}

} // namespace platform
