#pragma once

// ASCII case, as the platform folds names (class names, INI and registry
// names, resource names, header fields): only A-Z and a-z change, whatever
// the locale; every other byte, GBK ones included, stays as it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char AsciiLower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

constexpr char AsciiUpper(char ch)
{
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

inline std::string AsciiLowered(std::string_view text)
{
    std::string result(text);
    for (char& ch : result)
        ch = AsciiLower(ch);
    return result;
}

inline std::string AsciiUppered(std::string_view text)
{
    std::string result(text);
    for (char& ch : result)
        ch = AsciiUpper(ch);
    return result;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

constexpr bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

} // namespace platform
