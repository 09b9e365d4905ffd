#pragma once

// The UTF-8 and UTF-16 helpers of the text reader and of reference
// unescaping.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <string_view>

namespace xml {

// The UTF-16 units of a code point: one below U+10000, else a surrogate
// pair. Returns the number of units written to `units`.
size_t EncodeUtf16Char(char32_t codePoint, char16_t units[2]);

// Strict UTF-8 check (continuation bytes 80-BF, lead bytes C2-F4, no
// overlong forms, no surrogates, nothing above U+10FFFF) of the bytes up to
// `length` or a zero byte. `nonAscii` counts the bytes of 128 or more met;
// on failure `cutAtEnd` tells whether the bytes ran out inside a sequence.
bool IsValidUtf8(const char* bytes, size_t length, size_t& nonAscii, bool& cutAtEnd);

// Swaps the two bytes of every 16-bit unit.
void SwapBytes16(char16_t* units, size_t count);

} // namespace xml
