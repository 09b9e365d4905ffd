#pragma once

// A file held open for writing by one writer: opening creates it when
// missing, never truncates it, and takes an exclusive advisory lock, so a
// second writer of the same file is refused (others may still read). The
// descriptor is close-on-exec. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class LockedFileWriter {
public:
    LockedFileWriter() = default;
    ~LockedFileWriter();
    LockedFileWriter(const LockedFileWriter&) = delete;
    LockedFileWriter& operator=(const LockedFileWriter&) = delete;

    // False when the file cannot be opened or another writer holds it.
    [[nodiscard]] bool Open(std::string_view path);
    [[nodiscard]] bool SeekToEnd();
    // Cuts the file to nothing; writing starts at its beginning.
    [[nodiscard]] bool Truncate();
    [[nodiscard]] bool Write(const char* bytes, std::size_t size);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace platform
