/*
 * Wraps one POSIX descriptor. Open creates or opens the file without truncating it and takes a
 * non-blocking exclusive flock. Close releases both by closing the descriptor; m_fd is -1 whenever
 * no file is open.
 */
#include "platform/files/LockedFileWriter.h"

#include "platform/files/PathMapping.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

LockedFileWriter::~LockedFileWriter()
{
    Close();
}

bool LockedFileWriter::Open(std::string_view path)
{
    // Closing first releases any earlier file and its lock before the new open.
    Close();
    int fd = open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // With LOCK_NB, a lock held elsewhere fails at once instead of waiting; the descriptor is
    // closed so it does not leak.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool LockedFileWriter::SeekToEnd()
{
    return m_fd >= 0 && lseek(m_fd, 0, SEEK_END) >= 0;
}

bool LockedFileWriter::Truncate()
{
    return m_fd >= 0 && ftruncate(m_fd, 0) == 0 && lseek(m_fd, 0, SEEK_SET) == 0;
}

// Loops because write may take fewer bytes than asked; EINTR is retried, and a zero return fails
// instead of spinning.
bool LockedFileWriter::Write(const char* bytes, std::size_t size)
{
    while (size > 0) {
        ssize_t written = write(m_fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void LockedFileWriter::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

} // namespace platform
