#pragma once

// Splitting of the "|"- and ","-separated texts the system stores.

#include "platform/base/CString.h"

#include <vector>

// An empty text leaves `pieces` untouched. Otherwise `pieces` is cleared and
// receives every piece before each separator and then the rest after the
// last one, also when that rest is empty ("||" gives three empty pieces).
void SplitString(const CString& text, std::vector<CString>& pieces, const CString& separator);

// The same, each piece read as a leading decimal integer (0 when it is none).
void SplitInts(const CString& text, std::vector<int>& numbers, const CString& separator);

// The leading decimal integer of a text, as the C library's atoi reads it
// (leading white space and a sign allowed); 0 when there is none. Values
// beyond 32 bits are clamped.
int LeadingInt(const char* text);
