#pragma once

// The downloader's files through the platform's file functions: the target
// and the partial file beside it, by system path. Failures return false or
// nothing; none throws.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>

namespace net {

// Nothing for a missing file and for a folder.
std::optional<std::int64_t> DownloadFileSize(const CString& path);
// Seconds since 1970; nothing for a missing file.
std::optional<std::time_t> DownloadFileModifiedTime(const CString& path);
bool SetDownloadFileModifiedTime(const CString& path, std::time_t time);

// The partial file, held open by one download: opening creates it when
// missing and never truncates it, and shares it for reading only, so a
// second download into the same partial file is refused.
class PartialFileWriter {
public:
    PartialFileWriter() = default;
    ~PartialFileWriter();
    PartialFileWriter(const PartialFileWriter&) = delete;
    PartialFileWriter& operator=(const PartialFileWriter&) = delete;

    // False when the file cannot be opened or another writer holds it.
    [[nodiscard]] bool Open(const CString& path);
    [[nodiscard]] bool SeekToEnd();
    // Cuts the file to nothing; writing starts at its beginning.
    [[nodiscard]] bool Truncate();
    [[nodiscard]] bool Write(const char* bytes, std::size_t size);
    // Seconds since 1970.
    [[nodiscard]] bool SetModifiedTime(std::time_t time);
    void Close();

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
};

} // namespace net
