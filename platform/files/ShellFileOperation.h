#pragma once

// The shell's file operation, as far as the system uses it: FO_DELETE of
// files and folder trees, permanently. The source list is the platform's
// double-zero-ended list of system paths.
//
// A tree is removed without ever following a symbolic link (a link is
// removed, not what it points to) and without a shell. An empty path, the
// file-system root and a bare drive ("C:", "C:\") are refused. The result is
// 0 on success, else a Win32 error code: ERROR_FILE_NOT_FOUND for a missing
// path, ERROR_INVALID_PARAMETER for a refused one or another operation,
// ERROR_SHARING_VIOLATION for a file in use (FileApi.h), ERROR_ACCESS_DENIED
// when removal is not permitted; what could be removed before a failure is
// gone. Thread-safe.

#include "platform/base/WinTypes.h"

constexpr UINT FO_DELETE = 0x3;

using FILEOP_FLAGS = WORD;
constexpr FILEOP_FLAGS FOF_SILENT = 0x4;
constexpr FILEOP_FLAGS FOF_NOCONFIRMATION = 0x10;
constexpr FILEOP_FLAGS FOF_NOERRORUI = 0x400;

struct SHFILEOPSTRUCT {
    HWND hwnd;
    UINT wFunc;
    LPCSTR pFrom;
    LPCSTR pTo;
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCSTR lpszProgressTitle;
};
using LPSHFILEOPSTRUCT = SHFILEOPSTRUCT*;

int SHFileOperation(LPSHFILEOPSTRUCT operation);
