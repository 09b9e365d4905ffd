/*
 * Passes any input bytes as HTTP date text to a fresh downloader's date parser and ignores the
 * result.
 */
#include "net/download/HttpDownload.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CHttpDownload download;
    download.ParseHttpDate(CString(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    return 0;
}
