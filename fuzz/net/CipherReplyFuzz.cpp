// The reply side of the enciphered form exchange: a reply line from the
// network deciphered, checked and decoded, and the decoder alone on raw text.

#include "net/cipher/FormExchange.h"
#include "net/cipher/Utf8Text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const CString deciphered = DecipherReply(input, "Fuzz-Key-Part", "0123ABCD");
    (void)UrlDecodeUtf8ToAnsi(deciphered);
    const CString decoded = UrlDecodeUtf8ToAnsi(input);
    (void)GetReplyField(decoded, "code");
    return 0;
}
