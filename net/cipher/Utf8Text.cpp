/*
 * Turns percent-encoded UTF-8 into the system code page in three passes. `PercentDecode` rebuilds
 * the raw bytes. `DecodeUtf8Char` then walks them one sequence at a time, and `ToAnsi` converts
 * each code point through UTF-16 on its own.
 */
#include "net/cipher/Utf8Text.h"

#include "platform/base/CodePage.h"
#include "platform/base/HexDigit.h"

#include <string>

namespace {

std::string PercentDecode(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '+') {
            bytes += ' ';
        } else if (ch != '%') {
            bytes += ch;
        } else if (i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(HexDigitValue(text[i + 1]) << 4 | HexDigitValue(text[i + 2]));
            i += 2;
        }
    }
    return bytes;
}

// The system code page form of one character.
std::string ToAnsi(char32_t codePoint)
{
    std::u16string units;
    // Surrogate values and anything past 0x10FFFF have no UTF-16 form of their own and give "?".
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
        return "?";
    } else if (codePoint < 0x10000) {
        units += static_cast<char16_t>(codePoint);
    } else if (codePoint <= 0x10FFFF) {
        // Above the basic plane, the value less 0x10000 splits into two 10-bit halves: 0x1F600
        // gives 0xF600, so the units are 0xD83D and then 0xDE00.
        units += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    } else {
        return "?";
    }
    return platform::FromUtf16(units, CP_ACP);
}

} // namespace

char32_t DecodeUtf8Char(std::string_view bytes, size_t& position)
{
    // `position` must lie inside `bytes`; the lead byte's high bits choose the sequence length and
    // its remaining low bits start the value.
    const auto lead = static_cast<unsigned char>(bytes[position]);
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    size_t length;
    char32_t value;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
        length = 5;
        value = lead & 0x03;
    } else if ((lead & 0xFE) == 0xFC) {
        length = 6;
        value = lead & 0x01;
    } else {
        ++position;
        return U'?';
    }
    if (bytes.size() - position < length) {
        position = bytes.size();
        return U'?';
    }
    // Each following byte adds six bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
    for (size_t i = 1; i < length; ++i)
        value = value << 6 | (static_cast<unsigned char>(bytes[position + i]) & 0x3F);
    position += length;
    return value;
}

CString UrlDecodeUtf8ToAnsi(const CString& text)
{
    const std::string bytes = PercentDecode(text.view());
    std::string result;
    result.reserve(bytes.size());
    // Every path of `DecodeUtf8Char` advances `position`, so this loop always ends.
    for (size_t position = 0; position < bytes.size();)
        result += ToAnsi(DecodeUtf8Char(bytes, position));
    return CString(std::move(result));
}
