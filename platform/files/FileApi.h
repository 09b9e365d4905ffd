#pragma once

// The platform's file operations on system paths (GBK, "\" or "/"; relative
// paths are relative to the current folder). File names keep their case.
// Every descriptor opened here is close-on-exec. Failures return FALSE (or
// INVALID_FILE_ATTRIBUTES) and set the calling thread's last error.
// Thread-safe, except that the current folder is process-wide.
//
// Attributes: FILE_ATTRIBUTE_DIRECTORY for folders, FILE_ATTRIBUTE_READONLY
// when the owner may not write, FILE_ATTRIBUTE_REPARSE_POINT for a symbolic
// link (whose other attributes are its target's), FILE_ATTRIBUTE_NORMAL for a
// file with none of these. Hidden, system and archive are not kept.
//
// "In use": the platform refuses to copy over or delete a file that a
// running program or loaded library holds, but lets it be renamed; Linux
// never refuses. `SetFileInUseForTesting` marks a path so, and the mark moves
// with a rename.

#include "platform/base/WinTypes.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard };

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};

DWORD GetFileAttributes(LPCSTR path);
// Attributes, times (creation reads as the change time) and size in one call.
BOOL GetFileAttributesEx(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information);
// Only FILE_ATTRIBUTE_READONLY has an effect: set, it removes every write
// bit; clear (FILE_ATTRIBUTE_NORMAL for example), it gives the owner write.
BOOL SetFileAttributes(LPCSTR path, DWORD attributes);
// A folder counts as existing; so does a symbolic link whose target is gone.
BOOL PathFileExists(LPCSTR path);

// Folders are refused (ERROR_ACCESS_DENIED), so is a file in use
// (ERROR_SHARING_VIOLATION).
BOOL DeleteFile(LPCSTR path);
// Copies content, permission bits and modification time; an existing
// target's execute bits are kept. The copy is written beside the target and
// renamed over it, so a running program or loaded library at the target is
// never truncated in place. `failIfExists` refuses an existing target
// (ERROR_FILE_EXISTS) without a window in which another writer could slip in.
BOOL CopyFile(LPCSTR source, LPCSTR target, BOOL failIfExists);
// Files and folders; fails when the target exists (ERROR_ALREADY_EXISTS).
// Across file systems a file is copied and the source deleted.
BOOL MoveFile(LPCSTR source, LPCSTR target);
// MOVEFILE_REPLACE_EXISTING replaces an existing file in one step;
// MOVEFILE_COPY_ALLOWED permits the copy across file systems;
// MOVEFILE_WRITE_THROUGH is accepted. Other flags: ERROR_INVALID_PARAMETER.
BOOL MoveFileEx(LPCSTR source, LPCSTR target, DWORD flags);

// FALSE with ERROR_ALREADY_EXISTS for an existing folder (callers treat that
// as success), ERROR_PATH_NOT_FOUND when the parent is missing.
BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectory(LPCSTR path);
// Creates every missing folder of `path` up to its last separator (what
// follows is a file name). TRUE when they all exist afterwards.
BOOL MakeSureDirectoryPathExists(LPCSTR path);

// The current folder as a system path without a trailing "\" (except the
// root). Returns the length copied, or the size needed including the
// terminator when `size` is too small.
DWORD GetCurrentDirectory(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectory(LPCSTR path);

namespace platform {
// Marks a path as held by a running program or loaded library (see above).
void SetFileInUseForTesting(LPCSTR path, bool inUse);
// Removes every mark.
void ClearFilesInUseForTesting();
} // namespace platform
