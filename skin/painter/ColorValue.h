#pragma once

// Skin colours stored in INI files as "red,green,blue".

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The colour under `key`, each number taken as its low byte; `fallback`
// unless the value holds exactly three numbers.
COLORREF ReadColorValue(const CString& file, const CString& section, const CString& key, COLORREF fallback);
