#include "net/download/HttpDownload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CHttpDownload download;
    CString url(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CString host;
    CString path;
    int port = 0;
    if (download.SplitUrl(url, host, path, port) && (port < 1 || port > 65535 || host.IsEmpty() || path[0] != '/'))
        std::abort();
    // The whole entry, up to the empty target, with the scheme-less retry.
    download.Download(url, "", FALSE);
    return 0;
}
