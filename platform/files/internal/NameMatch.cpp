#include "platform/files/internal/NameMatch.h"

#include "platform/base/CodePage.h"

namespace platform {

namespace {

size_t CharLengthAt(std::string_view text, size_t index)
{
    if (IsDBCSLeadByte(static_cast<BYTE>(text[index])) && index + 1 < text.size())
        return 2;
    return 1;
}

char AsciiLower(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

} // namespace

bool NamesEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    size_t i = 0;
    while (i < a.size()) {
        size_t length = CharLengthAt(a, i);
        if (length != CharLengthAt(b, i))
            return false;
        if (length == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
        } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
        i += length;
    }
    return true;
}

size_t FindCharAtBoundary(std::string_view text, char ch, size_t start)
{
    for (size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) {
        if (i >= start && text[i] == ch)
            return i;
    }
    return std::string_view::npos;
}

} // namespace platform
