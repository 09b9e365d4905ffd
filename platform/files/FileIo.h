#pragma once

// Handle-based file access: CreateFile, ReadFile, WriteFile, positions,
// sizes and times. File handles live in the kernel's handle table and are
// closed with CloseHandle (platform/kernel/KernelObject.h). Descriptors are
// close-on-exec. Failures return FALSE (or INVALID_HANDLE_VALUE,
// INVALID_SET_FILE_POINTER, INVALID_FILE_SIZE) and set the last error.
// A handle may be used from any thread; calls on one handle are not ordered.
//
// Sharing: a handle opened for writing without FILE_SHARE_WRITE holds an
// exclusive advisory lock on its file, so a second such writer is refused
// with ERROR_SHARING_VIOLATION (two downloads never write one partial file).
// Readers and writers that share writing are never refused: Linux has no
// mandatory locks. A file in use (FileApi.h) cannot be re-created.

#include "platform/base/WinTypes.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_WRITE_ATTRIBUTES = 0x100;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

// CREATE_ALWAYS replaces an existing file with a new one (unlink, then
// create), so a running program or loaded library at the path keeps its old
// file; FILE_ATTRIBUTE_READONLY in `flagsAndAttributes` creates it
// read-only. OPEN_ALWAYS creates a missing file and never truncates (an
// existing one sets ERROR_ALREADY_EXISTS on success). OPEN_EXISTING opens
// only. Other dispositions: ERROR_INVALID_PARAMETER.
HANDLE CreateFile(LPCSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security, DWORD disposition,
    DWORD flagsAndAttributes, HANDLE templateFile);
// `overlapped` must be null.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, OVERLAPPED* overlapped);
// Returns the new position's low 32 bits (the high ones through
// `distanceHigh` when given).
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
// Cuts or extends the file to the current position.
BOOL SetEndOfFile(HANDLE file);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
// Null pointers leave a time as it is; the creation time cannot be set on
// Linux and is ignored.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);

// An MS-DOS date and time (as zip entries hold them) as a FILETIME, without
// any zone conversion, as on the platform. FALSE for fields out of range.
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME* time);
