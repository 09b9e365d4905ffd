#pragma once

// What the shell tells of a file: its icon and its display name. A program
// file here has no icon of its own, so every existing file shows the
// shell's generic program icon; a missing file gives nothing.

#include "platform/base/WinTypes.h"

constexpr UINT SHGFI_ICON = 0x100;
constexpr UINT SHGFI_DISPLAYNAME = 0x200;

struct SHFILEINFO {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    char szDisplayName[MAX_PATH];
    char szTypeName[80];
};

// With SHGFI_ICON, `info->hIcon` receives a new 32 x 32 icon that the
// caller destroys (DestroyIcon); with SHGFI_DISPLAYNAME, the display name
// is the file name after its last "\" or "/". Non-zero when the file
// exists; 0, filling nothing, otherwise. Other flags are ignored.
DWORD_PTR SHGetFileInfo(LPCSTR path, DWORD fileAttributes, SHFILEINFO* info, UINT infoSize, UINT flags);
