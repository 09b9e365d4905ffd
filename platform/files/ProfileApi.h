#pragma once

// The platform's profile (INI) functions on system paths (GBK, "\" or "/";
// a relative path is relative to the current folder).
//
// Guarantees: section and key names compare without regard to ASCII case;
// values are trimmed of spaces, tabs and CR; a key present with an empty value
// reads as "" (not the default); contents are the file's GBK bytes, never
// converted. Each call is atomic against the other threads of the process
// and, for writes, against other processes: a write locks the file's folder,
// re-reads the file and replaces it through a temporary and a rename, so
// readers never see half a file. A write creates a missing file but not a
// missing folder (FALSE, ERROR_PATH_NOT_FOUND).
//
// Not provided: enumeration through a null section or key of
// GetPrivateProfileString (nothing uses it; it returns 0 with
// ERROR_INVALID_PARAMETER), quote stripping of values. Writes of names and
// section lines that would break the file's line structure (CR, LF, a "="
// in a key, a "]" in a section name) are refused with
// ERROR_INVALID_PARAMETER; a value keeps its line, its CRs and LFs written
// as spaces.

#include "platform/base/WinTypes.h"

// Copies at most size - 1 bytes and a terminator, never half a double-byte
// character; returns the bytes copied. A missing file, section or key gives
// `defaultValue` (null means "").
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR fileName);

// A leading signed decimal of the value (0 when it has none); `defaultValue`
// when the key is missing or its value is empty.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// The section's lines in file order as "key=value\0...\0\0". When they do not
// fit, the buffer holds what fits, ends in two zero bytes, and the result is
// size - 2. A missing section gives 0 and an empty list.
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);

// Sets `key` to `value` (an existing key keeps its place, a new one goes to
// the end of its section); a null value deletes the key, a null key deletes
// the whole section. Each CR or LF of the value is written as a space.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// Replaces the section's lines with the "key=value\0...\0\0" list; an empty
// list empties the section, a null list deletes it.
BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR fileName);
