/*
 * Splits text on a literal separator into strings, or into integers read from each piece;
 * `SplitInts` builds on `SplitString`, and `LeadingInt` clamps what `strtoll` reads into the int
 * range.
 */
#include "net/SplitText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

void SplitString(const CString& text, std::vector<CString>& pieces, const CString& separator)
{
    // An empty text returns before the clear, so `pieces` keeps what it already held.
    if (text.IsEmpty())
        return;
    pieces.clear();
    if (separator.IsEmpty()) {
        pieces.push_back(text);
        return;
    }
    int start = 0;
    // Separators are matched left to right without overlap: "a,,b" on "," gives "a", "" and "b".
    for (int found = text.Find(separator, start); found != -1; found = text.Find(separator, start)) {
        pieces.push_back(text.Mid(start, found - start));
        start = found + separator.GetLength();
    }
    pieces.push_back(text.Mid(start));
}

void SplitInts(const CString& text, std::vector<int>& numbers, const CString& separator)
{
    std::vector<CString> pieces;
    SplitString(text, pieces, separator);
    // As in SplitString, an empty text leaves `numbers` untouched.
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
    // Out-of-range values saturate, so "3000000000" gives INT_MAX; text with no leading number
    // gives 0.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
