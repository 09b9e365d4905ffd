#pragma once

// Character boundaries of GBK text (the system code page): a double-byte
// character is a lead byte 0x81-0xFE and the byte after it; a lead byte in
// the last position is a character of its own. Inline, so that scans byte by
// byte stay inside the caller's own module.

#include <cstddef>
#include <string_view>

namespace platform {

constexpr bool IsGbkLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

// The bytes of the character that starts at `index` (1 or 2); `index` must
// lie inside `text`.
constexpr size_t GbkCharLength(std::string_view text, size_t index)
{
    return IsGbkLeadByte(static_cast<unsigned char>(text[index])) && index + 1 < text.size() ? 2 : 1;
}

} // namespace platform
