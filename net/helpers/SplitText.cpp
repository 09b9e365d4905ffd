#include "net/helpers/SplitText.h"

#include "platform/base/GbkText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

void SplitString(const CString& text, std::vector<CString>& pieces, const CString& separator)
{
    if (text.IsEmpty())
        return;
    pieces.clear();
    if (separator.IsEmpty()) {
        pieces.push_back(text);
        return;
    }
    // One pass over the characters: a search from each piece's start would
    // walk the text from its beginning every time (character boundaries are
    // only known from there), which is quadratic in long lists.
    std::string_view all = text.view();
    std::string_view sep = separator.view();
    size_t start = 0;
    size_t i = 0;
    while (i < all.size()) {
        if (all.compare(i, sep.size(), sep) == 0) {
            pieces.emplace_back(all.substr(start, i - start));
            i += sep.size();
            start = i;
        } else {
            i += platform::GbkCharLength(all, i);
        }
    }
    pieces.emplace_back(all.substr(start));
}

void SplitInts(const CString& text, std::vector<int>& numbers, const CString& separator)
{
    std::vector<CString> pieces;
    SplitString(text, pieces, separator);
    if (text.IsEmpty())
        return;
    numbers.clear();
    for (const auto& piece : pieces)
        numbers.push_back(LeadingInt(piece));
}

int LeadingInt(const char* text)
{
    if (!text)
        return 0;
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
