#pragma once

// Relative paths taken from outside data (zip item names, delete lists)
// that must stay inside the folder they are joined to. Pure functions;
// thread-safe.

#include "platform/base/CString.h"

#include <optional>
#include <vector>

// Where a relative path may land below its folder. Both separators count;
// empty pieces (doubled separators) are dropped. Refused: an empty name, a
// leading separator, a drive prefix (":" as the second character), any ":"
// at all (it names a stream or a drive on the platform), and a piece that
// is "." or "..".
struct ConfinedPath {
    CString relative;   // pieces joined with "\", no trailing separator
    CString folderPart; // the folder pieces joined with "\", empty when none
    bool isDirectory = false; // the name ends with a separator
    std::vector<CString> pieces; // every piece, in order
};
std::optional<ConfinedPath> ConfinedRelativePath(const CString& name);
