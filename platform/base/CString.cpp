/*
 * Implements CString over a std::string of bytes, treating the text as GBK: most searches, trims,
 * replaces and case changes walk it one character at a time with GbkCharLength, so a single-byte
 * pattern never matches the second byte of a double-byte character. Indices passed in and returned
 * are byte offsets. Null char pointers are read as empty, and out-of-range indices or counts are
 * clamped or ignored. InSet and IsCharBoundary are the shared helpers for matching sets and
 * checking offsets.
 */
#include "platform/base/CString.h"

#include "platform/base/AsciiCase.h"
#include "platform/base/CodePage.h"
#include "platform/base/GbkText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kWhiteSpace = " \t\r\n\v\f";

using platform::AsciiLower;
using platform::AsciiUpper;
using platform::GbkCharLength;

// length is the character's byte count at index; a single-byte character matches any equal byte in
// set.
bool InSet(std::string_view set, std::string_view text, size_t index, size_t length)
{
    if (length == 1)
        return set.find(text[index]) != std::string_view::npos;
    // A double-byte character is in the set when the set holds the same two bytes at a character boundary.
    for (size_t i = 0; i < set.size(); i += GbkCharLength(set, i)) {
        if (GbkCharLength(set, i) == length && set.compare(i, length, text.substr(index, length)) == 0)
            return true;
    }
    return false;
}

} // namespace

// Walks characters from the start; true only when a character begins exactly at index. If the text
// opens with a double-byte character, index 1 is false and 2 is true; index 0 is always true.
bool IsCharBoundary(std::string_view text, size_t index)
{
    size_t i = 0;
    while (i < index && i < text.size())
        i += GbkCharLength(text, i);
    return i == index;
}

CString::CString(const char* text)
    : m_text(text ? text : "")
{
}

CString::CString(const char16_t* wide)
    : m_text(wide ? platform::FromUtf16(wide) : std::string())
{
}

CString::CString(const char* text, int length)
    : m_text(text && length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string())
{
}

CString::CString(char ch, int repeat)
    : m_text(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch)
{
}

CString::CString(std::string_view text)
    : m_text(text)
{
}

CString::CString(std::string text)
    : m_text(std::move(text))
{
}

CString& CString::operator=(const char* text)
{
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

// Returns 0 instead of failing for an index outside the string.
char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        return 0;
    return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_text[static_cast<size_t>(index)] = ch;
}

// Grows the string to at least minLength bytes with NULs and never shrinks it; the pointer is
// valid until the next change, and ReleaseBuffer then sets the real length.
char* CString::GetBuffer(int minLength)
{
    size_t wanted = std::max<size_t>(m_text.size(), minLength > 0 ? static_cast<size_t>(minLength) : 0);
    m_text.resize(wanted, '\0');
    return m_text.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_text.resize(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // -1 cuts at the first NUL: after GetBuffer(260) on "ab" and writing "abc", the string is
    // "abc". A given length can only shorten.
    if (newLength < 0)
        m_text.resize(std::strlen(m_text.c_str()));
    else
        m_text.resize(std::min(static_cast<size_t>(newLength), m_text.size()));
}

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    // "abcde".Right(2) takes from byte 3 and gives "de"; a count over the length gives the whole
    // string, a negative one an empty string.
    return CString(m_text.substr(m_text.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    // Both are clamped into the string: "abcde".Mid(3, 10) gives "de", and Mid(-2, 2) gives "ab".
    // Offsets are bytes, not checked against character boundaries.
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* set) const
{
    std::string_view chars = set ? set : "";
    size_t i = 0;
    // Stops at the first character not in set, so a null or empty set gives an empty result.
    while (i < m_text.size() && InSet(chars, m_text, i, GbkCharLength(m_text, i)))
        i += GbkCharLength(m_text, i);
    return CString(m_text.substr(0, i));
}

CString CString::SpanExcluding(const char* set) const
{
    std::string_view chars = set ? set : "";
    size_t i = 0;
    // With a null or empty set nothing is excluded and the whole string is returned.
    while (i < m_text.size() && !InSet(chars, m_text, i, GbkCharLength(m_text, i)))
        i += GbkCharLength(m_text, i);
    return CString(m_text.substr(0, i));
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    // Scans from index 0 rather than from start so it stays on character boundaries; a start
    // inside a double-byte character begins the match at the next one.
    for (size_t i = 0; i < m_text.size(); i += GbkCharLength(m_text, i)) {
        if (i >= static_cast<size_t>(start) && GbkCharLength(m_text, i) == 1 && m_text[i] == ch)
            return static_cast<int>(i);
    }
    return -1;
}

int CString::Find(const char* text, int start) const
{
    std::string_view needle = text ? text : "";
    if (start < 0)
        start = 0;
    if (static_cast<size_t>(start) > m_text.size())
        return -1;
    // i runs up to the length itself so an empty needle is found at the first boundary at or after
    // start; start equal to the length returns the length.
    for (size_t i = 0; i <= m_text.size(); i += (i < m_text.size() ? GbkCharLength(m_text, i) : 1)) {
        if (i >= static_cast<size_t>(start) && m_text.compare(i, needle.size(), needle) == 0 && i + needle.size() <= m_text.size())
            return static_cast<int>(i);
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    int found = -1;
    // Keeps the last single-byte match, so trail bytes of double-byte characters are never
    // reported.
    for (size_t i = 0; i < m_text.size(); i += GbkCharLength(m_text, i)) {
        if (GbkCharLength(m_text, i) == 1 && m_text[i] == ch)
            found = static_cast<int>(i);
    }
    return found;
}

int CString::FindOneOf(const char* set) const
{
    std::string_view chars = set ? set : "";
    for (size_t i = 0; i < m_text.size(); i += GbkCharLength(m_text, i)) {
        if (InSet(chars, m_text, i, GbkCharLength(m_text, i)))
            return static_cast<int>(i);
    }
    return -1;
}

int CString::Replace(char from, char to)
{
    int count = 0;
    for (size_t i = 0; i < m_text.size(); i += GbkCharLength(m_text, i)) {
        if (GbkCharLength(m_text, i) == 1 && m_text[i] == from) {
            m_text[i] = to;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* from, const char* to)
{
    std::string_view needle = from ? from : "";
    std::string_view replacement = to ? to : "";
    // An empty needle would match at every position, so it replaces nothing and returns 0.
    if (needle.empty())
        return 0;
    std::string result;
    int count = 0;
    size_t i = 0;
    while (i < m_text.size()) {
        // Tried only at character boundaries, since unmatched input advances a whole character at
        // a time; with no match the original text is kept untouched.
        if (m_text.compare(i, needle.size(), needle) == 0 && i + needle.size() <= m_text.size()) {
            result += replacement;
            i += needle.size();
            ++count;
            continue;
        }
        size_t length = GbkCharLength(m_text, i);
        result.append(m_text, i, length);
        i += length;
    }
    if (count > 0)
        m_text = std::move(result);
    return count;
}

int CString::Remove(char ch)
{
    std::string result;
    int count = 0;
    for (size_t i = 0; i < m_text.size();) {
        size_t length = GbkCharLength(m_text, i);
        if (length == 1 && m_text[i] == ch)
            ++count;
        else
            result.append(m_text, i, length);
        i += length;
    }
    m_text = std::move(result);
    return count;
}

int CString::Insert(int index, char ch)
{
    // A byte offset; it is clamped but not moved to a character boundary. Returns the new length.
    index = std::clamp(index, 0, GetLength());
    m_text.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    index = std::clamp(index, 0, GetLength());
    m_text.insert(static_cast<size_t>(index), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    // erase stops at the end, so a count past it removes the rest; an index at or past the end
    // changes nothing.
    if (count > 0 && index < GetLength())
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::MakeLower()
{
    for (size_t i = 0; i < m_text.size(); i += GbkCharLength(m_text, i)) {
        // Only single-byte characters change case; double-byte ones, whose trail byte may fall in
        // A-Z, stay whole.
        if (GbkCharLength(m_text, i) == 1)
            m_text[i] = AsciiLower(m_text[i]);
    }
    return *this;
}

CString& CString::MakeUpper()
{
    for (size_t i = 0; i < m_text.size(); i += GbkCharLength(m_text, i)) {
        if (GbkCharLength(m_text, i) == 1)
            m_text[i] = AsciiUpper(m_text[i]);
    }
    return *this;
}

CString& CString::MakeReverse()
{
    // Characters, not bytes, are reversed, so double-byte characters stay whole.
    std::vector<std::string_view> chars;
    std::string_view text = m_text;
    for (size_t i = 0; i < text.size(); i += GbkCharLength(text, i))
        chars.push_back(text.substr(i, GbkCharLength(text, i)));
    std::string result;
    result.reserve(m_text.size());
    for (auto it = chars.rbegin(); it != chars.rend(); ++it)
        result += *it;
    m_text = std::move(result);
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

CString& CString::Trim(const char* set)
{
    return TrimRight(set).TrimLeft(set);
}

CString& CString::TrimLeft()
{
    return TrimLeft(kWhiteSpace);
}

CString& CString::TrimLeft(char ch)
{
    const char set[2] = { ch, '\0' };
    return TrimLeft(set);
}

CString& CString::TrimLeft(const char* set)
{
    std::string_view chars = set ? set : "";
    size_t i = 0;
    while (i < m_text.size() && InSet(chars, m_text, i, GbkCharLength(m_text, i)))
        i += GbkCharLength(m_text, i);
    m_text.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    return TrimRight(kWhiteSpace);
}

CString& CString::TrimRight(char ch)
{
    const char set[2] = { ch, '\0' };
    return TrimRight(set);
}

CString& CString::TrimRight(const char* set)
{
    std::string_view chars = set ? set : "";
    // The end of the last character that is not in the set.
    size_t keep = 0;
    // Keeps the end of the last character outside the set, so a string made only of set characters
    // becomes empty.
    for (size_t i = 0; i < m_text.size(); i += GbkCharLength(m_text, i)) {
        size_t length = GbkCharLength(m_text, i);
        if (!InSet(chars, m_text, i, length))
            keep = i + length;
    }
    m_text.resize(keep);
    return *this;
}

CString CString::Tokenize(const char* delims, int& start) const
{
    std::string_view set = delims ? delims : "";
    // Tokens come in a loop until start is -1: "a,,b" with "," gives "a" (start 2), then "b"
    // (start 4), then an empty string with start -1. Runs of delimiters are skipped, so no empty
    // tokens come back.
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    size_t i = static_cast<size_t>(start);
    while (i < m_text.size() && InSet(set, m_text, i, GbkCharLength(m_text, i)))
        i += GbkCharLength(m_text, i);
    if (i >= m_text.size()) {
        start = -1;
        return CString();
    }
    size_t end = i;
    while (end < m_text.size() && !InSet(set, m_text, end, GbkCharLength(m_text, end)))
        end += GbkCharLength(m_text, end);
    // Steps past the delimiter that ended the token; at the end of the text start becomes the
    // length, which the next call turns into -1.
    start = static_cast<int>(std::min(end + 1, m_text.size()));
    return CString(m_text.substr(i, end - i));
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    va_list copy;
    // The first pass only measures, and a va_list can be read once, so it works on a copy; the
    // second pass writes into a buffer one byte longer for the NUL, which resize then drops.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A format error leaves the string empty.
    if (length < 0) {
        m_text.clear();
        return;
    }
    std::string result(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(result.data(), result.size(), format, args);
    result.resize(static_cast<size_t>(length));
    m_text = std::move(result);
}

void CString::AppendFormat(const char* format, ...)
{
    // Formats into a separate string so the existing text is appended to, not replaced.
    CString piece;
    va_list args;
    va_start(args, format);
    piece.FormatV(format, args);
    va_end(args);
    m_text += piece.m_text;
}

int CString::Compare(const char* other) const
{
    return std::strcmp(m_text.c_str(), other ? other : "");
}

// Folds each byte with AsciiLower and compares as unsigned, giving -1, 0 or 1; the loop stops at
// the first difference or at both NULs.
int CString::CompareNoCase(const char* other) const
{
    const char* a = m_text.c_str();
    const char* b = other ? other : "";
    for (;; ++a, ++b) {
        int ca = static_cast<unsigned char>(AsciiLower(*a));
        int cb = static_cast<unsigned char>(AsciiLower(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

CString& CString::operator+=(const CString& other)
{
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(const char* other)
{
    m_text += other ? other : "";
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

void CString::Append(const char* text, int length)
{
    // A null pointer or non-positive length appends nothing.
    if (text && length > 0)
        m_text.append(text, static_cast<size_t>(length));
}

CString operator+(const CString& a, const CString& b)
{
    return CString(a.m_text + b.m_text);
}

CString operator+(const CString& a, const char* b)
{
    return CString(a.m_text + (b ? b : ""));
}

CString operator+(const char* a, const CString& b)
{
    return CString((a ? a : "") + b.m_text);
}

CString operator+(const CString& a, char b)
{
    return CString(a.m_text + b);
}

CString operator+(char a, const CString& b)
{
    return CString(a + b.m_text);
}
