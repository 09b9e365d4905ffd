#pragma once

// The system's message texts for error codes, in the system code page and
// ending in CR LF as the platform writes them. Only the codes that the
// file functions report have a text.

#include "platform/base/WinTypes.h"

#include <cstdarg>

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;

constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

// FORMAT_MESSAGE_FROM_SYSTEM, optionally with FORMAT_MESSAGE_IGNORE_INSERTS;
// `source`, `languageId` and `arguments` are not used. Writes the text and
// a 0 into `buffer` and returns the text's length. 0 with
// ERROR_MR_MID_NOT_FOUND for a code without a text, ERROR_INSUFFICIENT_BUFFER
// when text and 0 do not fit in `size` bytes (nothing is written then),
// ERROR_INVALID_PARAMETER for other flags or no buffer.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
    va_list* arguments);
#define FormatMessage FormatMessageA
