#pragma once

// Small checks of Parthen's helpers: the command line, a path, a type code.
// Thread-safe.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// TRUE when the process's whole command line (the program path included)
// holds `text`, letter case counting.
BOOL IsInCommandLine(const CString& text);

// TRUE when `path` names an existing file or folder.
BOOL FileExists(const CString& path);

// Maps the low 16 bits of `code`: 1 and 3 give 6, 2 gives 2, 4 gives 1, 5
// gives 5, 6 gives 3, 7 gives 7; any other value loses its bit 0x08.
int MapTypeCode(int code);
