#pragma once

// The answer text of the enciphered form exchange arrives percent-encoded
// UTF-8; these turn it into the system code page. Bounded by the input: a
// sequence cut short by the end of the text is one "?". Thread-safe.

#include "platform/base/CString.h"

#include <cstddef>
#include <string_view>

// Percent-decoding ("%" and two hex digits of either case give that byte, a
// "%" without them is dropped, "+" is a space), then UTF-8 decoding with
// `DecodeUtf8Char`, each character converted to the system code page on its
// own (unrepresentable ones become "?").
CString UrlDecodeUtf8ToAnsi(const CString& text);

// The code point of the sequence at `position`, which moves past it. Lead
// bytes of 2 to 6 byte sequences take the low 6 bits of the bytes after
// them; any other lead byte, and a sequence the text's end cuts short, give
// "?" (the first advancing one byte, the second to the end).
char32_t DecodeUtf8Char(std::string_view bytes, size_t& position);
