#pragma once

// Code pages: the system code page is GBK (936) everywhere. Conversions keep
// the platform's semantics: a source length of -1 includes the terminator,
// a destination size of 0 asks for the needed size (the two-pass pattern),
// invalid input is replaced (U+FFFD) and never stops a conversion, and a
// page without a converter fails with 0 and ERROR_INVALID_PARAMETER.
// All functions are thread-safe.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF7 = 65000;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;

UINT GetACP();
BOOL IsDBCSLeadByte(BYTE ch);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE ch);
BOOL IsValidCodePage(UINT codePage);

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR target, int targetLength);
// `defaultChar` null means "?"; for UTF-8 and UTF-7 both `defaultChar` and
// `usedDefault` must be null, as on the platform.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR target, int targetLength,
    LPCSTR defaultChar, BOOL* usedDefault);

namespace platform {

// Edge conversions for the layer itself (file names, text drawing). Invalid
// input becomes U+FFFD, unmappable characters "?".
std::u16string ToUtf16(std::string_view text, UINT codePage = CP_ACP);
// `usedDefault`, when given, tells whether a character became "?".
std::string FromUtf16(std::u16string_view text, UINT codePage = CP_ACP, bool* usedDefault = nullptr);
std::string GbkToUtf8(std::string_view gbk);
// `usedDefault`, when given, tells whether a character became "?".
std::string Utf8ToGbk(std::string_view utf8, bool* usedDefault = nullptr);

// The system's Chinese literals are written in UTF-8 source files and reach
// GBK through this one function: the result is converted once, interned for
// the life of the process and never freed.
const char* InternGbk(const char* utf8);

} // namespace platform

// A string literal of the system's own texts, as GBK bytes.
#define GBK(utf8Literal) (::platform::InternGbk(utf8Literal))
