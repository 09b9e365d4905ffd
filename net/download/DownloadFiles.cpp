/*
 * Wraps the Win32 file calls the downloader uses: attribute queries and time stamping by path, and
 * `PartialFileWriter`, which owns one handle to the partial file from `Open` until `Close` or
 * destruction. Times pass between `time_t` seconds and FILETIME through the platform's
 * Unix-microsecond conversions, so reading drops the sub-second part.
 */
#include "net/download/DownloadFiles.h"

#include "platform/base/Clock.h"
#include "platform/base/LastError.h"
#include "platform/files/FileApi.h"
#include "platform/files/FileIo.h"
#include "platform/kernel/KernelObject.h"

namespace net {

namespace {

std::optional<WIN32_FILE_ATTRIBUTE_DATA> Attributes(const CString& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (!GetFileAttributesEx(path.GetString(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return data;
}

bool SetModifiedTimeOf(HANDLE file, std::time_t time)
{
    FILETIME modified = platform::UnixMicrosToFileTime(static_cast<std::int64_t>(time) * 1'000'000);
    return SetFileTime(file, nullptr, nullptr, &modified) != FALSE;
}

} // namespace

std::optional<std::int64_t> DownloadFileSize(const CString& path)
{
    auto data = Attributes(path);
    if (!data || (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    // The size arrives in two 32-bit halves: high 1 and low 16 make 4,294,967,312 bytes.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(data->nFileSizeHigh) << 32) | data->nFileSizeLow);
}

std::optional<std::time_t> DownloadFileModifiedTime(const CString& path)
{
    auto data = Attributes(path);
    if (!data)
        return std::nullopt;
    return static_cast<std::time_t>(platform::FileTimeToUnixMicros(data->ftLastWriteTime) / 1'000'000);
}

bool SetDownloadFileModifiedTime(const CString& path, std::time_t time)
{
    // The open asks only for attribute-writing access, so the file's contents are never touched.
    HANDLE file = CreateFile(path.GetString(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool set = SetModifiedTimeOf(file, time);
    CloseHandle(file);
    return set;
}

PartialFileWriter::~PartialFileWriter()
{
    Close();
}

bool PartialFileWriter::Open(const CString& path)
{
    Close();
    m_file = CreateFile(path.GetString(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_file != INVALID_HANDLE_VALUE;
}

bool PartialFileWriter::SeekToEnd()
{
    LONG high = 0;
    // SetFilePointer returns INVALID_SET_FILE_POINTER both on failure and when the new position's
    // low word is 0xFFFFFFFF. The cleared last error tells the two apart, and `high` lets the seek
    // reach past 4 GB.
    SetLastError(ERROR_SUCCESS);
    return m_file != INVALID_HANDLE_VALUE
        && (SetFilePointer(m_file, 0, &high, FILE_END) != INVALID_SET_FILE_POINTER || GetLastError() == ERROR_SUCCESS);
}

bool PartialFileWriter::Truncate()
{
    // With no high word, the return is the new low position, so 0 confirms the move to the start
    // before the end of the file is set there.
    return m_file != INVALID_HANDLE_VALUE && SetFilePointer(m_file, 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(m_file);
}

bool PartialFileWriter::Write(const char* bytes, std::size_t size)
{
    DWORD written = 0;
    // WriteFile takes a DWORD count, so larger buffers are refused, and a short write counts as a
    // failure.
    return m_file != INVALID_HANDLE_VALUE && size <= 0xFFFFFFFFu
        && WriteFile(m_file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

bool PartialFileWriter::SetModifiedTime(std::time_t time)
{
    return m_file != INVALID_HANDLE_VALUE && SetModifiedTimeOf(m_file, time);
}

void PartialFileWriter::Close()
{
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
    // Resetting the handle makes a second `Close`, or the destructor after `Close`, do nothing.
    m_file = INVALID_HANDLE_VALUE;
}

} // namespace net
