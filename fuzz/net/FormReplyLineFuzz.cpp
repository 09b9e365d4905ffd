// Reply lines of the form services as a server may send them, read under a
// fixed key part and token, and the same bytes handed to the form client's
// first-line reader in pieces of the sizes the first byte picks.
#include "net/cipher/FormExchange.h"
#include "platform/inet/internal/FirstLineReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString line(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CString answer;
    (void)ReadFormReplyLine(line, "Fuzz-Key-Part", "0123ABCD", answer);

    if (size == 0)
        return 0;
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t piece = 1 + data[0] % 64;
    platform::FirstLineReader reader(512);
    for (std::size_t at = 0; at < body.size(); at += piece) {
        std::size_t length = std::min(piece, body.size() - at);
        if (platform::FirstLineReader::Write(body.data() + at, 1, length, &reader) != length)
            break;
    }
    if (reader.line.find('\n') != std::string::npos || reader.line.size() > 512 + 64)
        __builtin_trap();
    return 0;
}
