#pragma once

// The shell's special folders the system asks for: the user's desktop.
// CSIDL_DESKTOP and CSIDL_DESKTOPDIRECTORY both name the folder
// $TRAVIK_DESKTOP_DIR, else $XDG_DESKTOP_DIR, else ~/Desktop (read at every
// call, so tests point it at their own folder). The path is a system path
// (GBK, "\") without a trailing separator, at most MAX_PATH - 1 bytes.
// Thread-safe.

#include "platform/base/WinTypes.h"

constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;

// `path` holds at least MAX_PATH bytes. With `create`, a missing folder is
// made (with its parents). FALSE for another folder id, a path too long, or
// a folder that is missing or cannot be made.
BOOL SHGetSpecialFolderPath(HWND owner, LPSTR path, int folder, BOOL create);
