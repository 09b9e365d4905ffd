#pragma once

// `CString`: the framework's string, a byte string in the system code page
// (GBK, code page 936), counted in bytes exactly as the system's code counts
// it (a Chinese character is two bytes).
//
// Searches, case changes and trims step over double-byte characters as the
// platform's multi-byte strings do, so a trail byte that happens to equal
// "\" or an ASCII letter is never matched, split or changed. Value semantics;
// not shared between threads without a lock, like any std::string.

#include "platform/base/WinTypes.h"

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* text);
    CString(const char* text, int length);
    // Wide text (UTF-16, up to its 0) converted to the system code page, as
    // the framework's string takes a wide string; null gives empty.
    CString(const char16_t* wide);
    CString(char ch, int repeat = 1);
    explicit CString(std::string_view text);
    explicit CString(std::string text);

    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* text);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }

    operator const char*() const { return m_text.c_str(); }
    const char* GetString() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    std::string_view view() const { return m_text; }

    // Writable buffer of at least `minLength` bytes plus a terminator. After
    // writing, ReleaseBuffer(-1) takes the length up to the first zero byte.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    // Byte index of the first match at or after `start`, or -1. Only
    // character boundaries match.
    int Find(char ch, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    // Returns the number of replacements.
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    // ASCII letters only; double-byte characters are left as they are.
    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();

    // Without an argument: ASCII white space (space, tab, CR, LF, VT, FF).
    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* set);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* set);

    // The next token after `start` delimited by any of `delims`; `start`
    // becomes -1 and the result is empty when no token remains.
    CString Tokenize(const char* delims, int& start) const;

    // printf formatting; the result has no length limit.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Loads string `id` of the current module's resources (defined with
    // them, in platform/resources); FALSE and unchanged when it is missing.
    BOOL LoadString(UINT id);

    // Byte-wise comparison (strcmp); CompareNoCase folds ASCII letters only.
    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;

    CString& operator+=(const CString& other);
    CString& operator+=(const char* other);
    CString& operator+=(char ch);
    void Append(const char* text, int length);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_text <=> b.m_text; }

private:
    std::string m_text;
};

// True when the byte at `index` begins a character of the system code page
// (the end of the text counts as a boundary).
bool IsCharBoundary(std::string_view text, size_t index);
