#pragma once

// The paths of the tool panel's tree under the module folder, and the rules
// that keep names and paths taken from server data inside it.

#include "platform/base/CString.h"

#include <cstdint>

namespace toolpanel {

// `folder` + `file`, with a "\" between them unless `folder` already ends
// with "\" or "/".
CString JoinPath(const CString& folder, const CString& file);

// Module folder + "traviktools\nimbetskin\<id>\": a tool's entry folder.
CString EntryFolder(const CString& moduleFolder, int32_t toolId);
// The entry file "Tamlor.txt" in the tool's entry folder.
CString EntryFilePath(const CString& moduleFolder, int32_t toolId);

// The icon name of an entry as a plain file name of the entry folder:
// leading blanks trimmed, every "_icon" removed, and anything up to a "\"
// or "/" dropped. Empty when nothing usable is left ("", "." or "..").
CString PlainIconFileName(const CString& normalPicture);

// True when a relative path from server data stays inside the folder it is
// joined to: not absolute, no drive, and no ".", ".." or empty component
// (one trailing separator is allowed; an empty path is the folder itself).
bool IsContainedRelativePath(const CString& relative);

} // namespace toolpanel
