#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Removes a folder tree through the shell, silently. Trailing "\" (or, when
// there are none, trailing "/") are dropped first. The shell refuses an
// empty path and the root and never follows links. TRUE when it reports
// success.
BOOL DeleteFolder(const CString& path);
