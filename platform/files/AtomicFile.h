#pragma once

// Whole-file reads and atomic whole-file replacement on native paths, for
// the stores that several processes of the user share (profile files, the
// registry). A replacement writes a temporary file beside the target and
// renames it over the target, so a reader sees the old or the new content,
// never a mix, and a crash leaves the old content. `FolderLock` serialises
// read-modify-write cycles across threads and processes.
// Failures set the calling thread's last error. Thread-safe.

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

namespace platform {

enum class ReadStatus { Ok, Missing, Failed };

[[nodiscard]] ReadStatus ReadWholeFile(const std::string& nativePath, std::string& bytes);

// Keeps the permission bits of the file it replaces; a new file gets 0666
// less the umask. The folder must exist (ERROR_PATH_NOT_FOUND otherwise).
[[nodiscard]] bool ReplaceFileContents(const std::string& nativePath, std::string_view bytes);

// An exclusive advisory lock (flock) on a folder, held for the object's
// lifetime; blocks until it is granted. A folder that cannot be opened gives
// no lock (`IsHeld` false, last error set).
class FolderLock {
public:
    explicit FolderLock(const std::string& nativeFolder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The folder part of a native path ("." for a bare name).
std::string NativeFolderOf(const std::string& nativePath);

} // namespace platform
