#include "updater/ChangeLog.h"

#include "net/download/HttpDownload.h"
#include "platform/files/FileApi.h"
#include "platform/files/FileIo.h"
#include "platform/kernel/KernelObject.h"

#include <string>

namespace {

// The change log is small; it is cut at 1 MiB, which no log reaches.
constexpr DWORD kChangeLogLimit = 1 << 20;

std::string ReadText(const CString& path)
{
    std::string bytes;
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(kChangeLogLimit);
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), kChangeLogLimit, &read, nullptr))
        read = 0;
    bytes.resize(read);
    CloseHandle(file);
    return bytes;
}

} // namespace

CString FetchChangeLog(const CString& url, const CString& downloadPath)
{
    CHttpDownload download;
    if (download.Download(url, downloadPath, TRUE) != DOWNLOAD_DONE)
        return CString();
    const std::string text = ReadText(downloadPath);
    DeleteFile(downloadPath);
    // Lines end at LF, with or without CR before it; a last line without a
    // line break is a line too.
    CString log;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::size_t lineEnd = end;
        if (lineEnd > start && text[lineEnd - 1] == '\r')
            --lineEnd;
        log += CString(text.substr(start, lineEnd - start));
        log += "\r\n";
        start = end + 1;
    }
    return log;
}
