#pragma once

// Named shared memory backed by the page file (the platform's file
// mappings). A mapping is shared by every process of the user that opens
// its name, with the lifetime of NamedObject.h: it lives while some process
// holds a handle or a view. A new mapping is zero-filled and keeps the size
// its creator gave; an opener gets that size, whatever it asked for, and
// `platform::FileMappingSize` tells it. Safe on any thread.

#include "platform/base/WinTypes.h"
#include "platform/kernel/Thread.h"

#include <cstddef>

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0xF001F;

// Only page-file mappings (`file` INVALID_HANDLE_VALUE) with a name exist;
// anything else fails with ERROR_INVALID_PARAMETER, as does a new mapping of
// size 0. An existing mapping is opened with ERROR_ALREADY_EXISTS.
HANDLE CreateFileMappingA(HANDLE file, SECURITY_ATTRIBUTES* attributes, DWORD protect, DWORD maximumSizeHigh,
    DWORD maximumSizeLow, LPCSTR name);
// NULL with ERROR_FILE_NOT_FOUND when no such mapping exists.
HANDLE OpenFileMappingA(DWORD access, BOOL inheritHandle, LPCSTR name);
// Maps `bytes` (0: all) from offset 0, which is the only offset provided.
// NULL with ERROR_ACCESS_DENIED when `bytes` exceeds the mapping's size.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID address);

#define CreateFileMapping CreateFileMappingA
#define OpenFileMapping OpenFileMappingA

namespace platform {
// The mapping's real size in bytes (0 for an invalid handle), so that a
// reader never looks past its end.
std::size_t FileMappingSize(HANDLE mapping);
} // namespace platform
