#pragma once

#include "platform/base/CString.h"

// The decimal number between the end of the first `prefix` in the process's
// command line and the line's first "|" ("ToolShortcutStart:12|" gives 12).
// 0 when the prefix is missing, when there is no "|" after it, or when
// nothing stands between.
int GetCommandLineNumber(const CString& prefix);

// The same, read from `line`.
int CommandLineNumberIn(const CString& line, const CString& prefix);
