/*
 * Converts a code point to UTF-16 units, checks a byte run strictly as UTF-8, and swaps the byte
 * order of UTF-16 units. The three functions share no state and can be called in any order.
 */
#include "xml/internal/XmlUnicode.h"

namespace xml {

size_t EncodeUtf16Char(char32_t codePoint, char16_t units[2])
{
    if (codePoint < 0x10000) {
        units[0] = static_cast<char16_t>(codePoint);
        return 1;
    }
    // Example: U+1F600 less 0x10000 is 0xF600, whose top ten bits 0x3D give 0xD83D; its low ten
    // bits 0x200 give 0xDE00.
    units[0] = static_cast<char16_t>(0xD800 + (((codePoint - 0x10000) >> 10) & 0x3FF));
    units[1] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    return 2;
}

bool IsValidUtf8(const char* bytes, size_t length, size_t& nonAscii, bool& cutAtEnd)
{
    nonAscii = 0;
    cutAtEnd = false;
    auto byteAt = [bytes](size_t index) { return static_cast<unsigned char>(bytes[index]); };
    size_t end = 0;
    // The check stops at the first zero byte, as if the text ended there.
    while (end < length && bytes[end] != 0)
        ++end;
    size_t i = 0;
    while (i < end) {
        unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t continuation;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            // Only the first continuation byte is narrowed: E0 and F0 exclude overlong forms, ED
            // excludes surrogates, F4 excludes values above U+10FFFF.
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            // Leads 80-C1 and F5-FF fail at once but still count in `nonAscii`.
            ++nonAscii;
            return false;
        }
        ++nonAscii;
        for (size_t k = 1; k <= continuation; ++k) {
            // For example, E2 82 as the last two bytes sets `cutAtEnd`.
            if (i + k >= end) {
                cutAtEnd = true;
                return false;
            }
            unsigned char next = byteAt(i + k);
            unsigned char min = k == 1 ? low : 0x80;
            unsigned char max = k == 1 ? high : 0xBF;
            // A bad continuation byte fails with `cutAtEnd` false and is not counted.
            if (next < min || next > max)
                return false;
            ++nonAscii;
        }
        i += continuation + 1;
    }
    return true;
}

void SwapBytes16(char16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(((units[i] & 0xFF) << 8) | ((units[i] >> 8) & 0xFF));
}

} // namespace xml
