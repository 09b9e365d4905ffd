#pragma once

// Desktop shortcuts and the shell links behind them.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Writes a link to `target` with `arguments` (and `iconPath` at index 0,
// when given) to `linkPath`. FALSE when the link cannot be written.
BOOL CreateShellLink(const CString& target, const CString& linkPath, const CString& arguments, const CString& iconPath);

// The same as "<name>.lnk" in the user's desktop folder, which is made when
// missing.
BOOL CreateDesktopShortcut(const CString& name, const CString& target, const CString& arguments, const CString& iconPath);

// The target of a link file (at most 260 bytes); empty on any failure.
CString ResolveShellLink(const CString& linkPath);
