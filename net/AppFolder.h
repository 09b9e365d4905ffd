#pragma once

// The module folder and path pieces.

#include "platform/base/CString.h"

// The path up to and including its last "\"; when it has none, up to and
// including its last "/"; empty for a bare file name.
CString GetFolderPart(const CString& path);
