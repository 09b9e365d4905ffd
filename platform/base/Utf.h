#pragma once

// UTF-8 and UTF-16 transforms without a code-page table. Decoding is strict
// (continuation bytes 80-BF, lead bytes C2-F4, no overlong forms, no
// surrogates, nothing above U+10FFFF); each maximal invalid subpart becomes
// one U+FFFD. Lone surrogates are encoded as U+FFFD.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::utf {

std::u16string DecodeUtf8(std::string_view text);
// The code point at `index`, which moves past what it took: U+FFFD for a
// maximal invalid subpart. `index` must lie inside `text`.
char32_t DecodeUtf8CodePoint(std::string_view text, size_t& index);
std::string EncodeUtf8(std::u16string_view text);
// Appends the UTF-8 form of one code point (invalid ones as U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);
// Whether the eight bytes at `at` (which must lie inside `text`) are all
// ASCII, for conversions that copy such runs without decoding them.
inline bool EightAsciiBytes(std::string_view text, size_t at)
{
    std::uint64_t eight = 0;
    std::memcpy(&eight, text.data() + at, 8);
    return (eight & 0x8080808080808080ull) == 0;
}

// True when the whole text is well-formed UTF-8 by the rules above.
bool IsValidUtf8(std::string_view text);

} // namespace platform::utf
