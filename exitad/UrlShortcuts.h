#pragma once

// Internet shortcuts (".url") on the user's desktop, and the test for a
// desktop link (".lnk") that starts this very program. Results are the
// shortcut objects' HRESULTs; nothing throws. Any thread.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Writes a shortcut to `url` at `shortcutPath` (a system path of at most 259
// bytes' worth of characters), with `iconPath` as its icon at index 0 when
// that file exists. An existing file is replaced. E_INVALIDARG for a null
// argument, a path too long or texts with a line break; E_FAIL when the
// file cannot be written.
HRESULT CreateInternetShortcut(const char* url, const char* shortcutPath, const char* iconPath);

// The same as "<name>.url" in the user's desktop folder, which is made when
// missing. E_FAIL when there is no desktop folder.
HRESULT CreateDesktopUrlShortcut(const CString& name, const CString& url, const CString& iconPath);

// TRUE when the desktop holds "<name>.lnk" and its target is this program's
// own file, byte for byte (so letter case counts).
BOOL HasOwnDesktopShortcut(const CString& name);
