// Response heads as a server may send them, read from a fixed current URL
// so that redirects have something to resolve against.
#include "net/download/HttpDownload.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CHttpDownload download;
    // Puts the URL in place and stops at the empty target, before any request.
    download.Download("http://127.0.0.1:8080/x/y/z.bin", "", FALSE);
    CString head(reinterpret_cast<const char*>(data), static_cast<int>(size));
    std::int64_t length = 0;
    int status = 0;
    std::time_t modified = 0;
    download.ParseResponse(head, length, status, modified);
    return 0;
}
