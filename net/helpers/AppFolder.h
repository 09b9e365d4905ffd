#pragma once

// The module folder and path pieces.

#include "platform/base/CString.h"

// The folder of the running module's own file, with its trailing "\": the
// library's file when this code runs inside a library, the program's
// otherwise. The file name is read into 260 bytes, as the system always
// did. Empty when the module cannot be found, when its path is 260 bytes or
// longer, or when the path has a character the system code page lacks:
// the folder that would give is not the module's. Callers refuse to work
// then (programs do not even start: see AfxWinMain).
CString GetAppFolder();

// The path up to and including its last "\"; when it has none, up to and
// including its last "/"; empty for a bare file name.
CString GetFolderPart(const CString& path);
