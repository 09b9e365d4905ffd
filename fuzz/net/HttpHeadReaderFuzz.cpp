// Response heads as a server may send them, read from the connection line by
// line as the downloader reads them, one after another until the bytes run
// out, each then searched for its Content-Range and Last-Modified.
#include "fuzz/net/FedConnection.h"
#include "net/download/internal/ResponseHead.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FedConnection connection(data, size);
    if (!connection.Ring())
        return 0;
    for (;;) {
        CString head;
        HeadRead read = ReadResponseHead(*connection.Ring(), 0, head);
        // A line end of one byte is kept as two, so the text may be longer
        // than the stream bytes it came from, but never twice that.
        if (static_cast<std::size_t>(head.GetLength()) > 2 * kResponseHeadLimit)
            __builtin_trap();
        (void)ContentRangeStart(head.view());
        CString lower = head;
        lower.MakeLower();
        std::string_view value;
        (void)FindHeaderValue(lower.view(), "last-modified:", value);
        if (read != HeadRead::Complete)
            break;
    }
    return 0;
}
