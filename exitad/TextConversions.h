#pragma once

// Text helpers of Parthen's build: URL encoding, conversions between the
// system code page (GBK) and UTF-16 into new buffers, and the MD5 text of a
// string. Results are return values; nothing throws. Thread-safe.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Letters and digits of ASCII stay, white space (space, tab, line feed,
// vertical tab, form feed, carriage return) becomes "+", every other byte
// "%XX" in upper-case hex, so each byte of a double-byte character is
// encoded on its own: "a b&c" gives "a+b%26c".
CString UrlEncode(const CString& text);

// Converts `length` bytes of `text` (no terminator needed) from the system
// code page into a new zero-terminated UTF-16 buffer stored in `*buffer`,
// which the caller frees with delete[]. Returns the characters converted. A
// null text or out argument, or a length of 0 or less, gives 0 and leaves
// `*buffer` as it was; a failed conversion gives 0 and null. Bytes that are
// no GBK character become U+FFFD.
int AnsiToWide(const char* text, int length, WCHAR** buffer);

// The other way: `length` UTF-16 units into a new zero-terminated buffer of
// the system code page, the bytes converted returned. Characters GBK lacks
// (and lone surrogates) become "?".
int WideToAnsi(const WCHAR* text, int length, char** buffer);

// 32 lower-case hex digits of the MD5 of the text's bytes.
CString GetStringMd5(const CString& text);
