#pragma once

// Reading and writing hex digits.

#include <string>

// The value of one hex digit of either case, or -1.
constexpr int HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

namespace platform {

enum class HexLetters {
    Upper,
    Lower,
};

// The digit of `value` (0-15).
constexpr char HexDigitChar(unsigned value, HexLetters letters = HexLetters::Upper)
{
    return (letters == HexLetters::Upper ? "0123456789ABCDEF" : "0123456789abcdef")[value & 0xF];
}

// Appends the two digits of `byte`, high digit first.
inline void AppendHexByte(std::string& out, unsigned char byte, HexLetters letters = HexLetters::Upper)
{
    out += HexDigitChar(byte >> 4, letters);
    out += HexDigitChar(byte & 0xF, letters);
}

} // namespace platform
