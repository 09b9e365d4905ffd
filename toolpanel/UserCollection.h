#pragma once

// The user's tool list file: module folder + "traviktools\users\" + the user
// file name the host gave, an INI file in the system code page whose section
// `UserInfor` holds the list in `ToolsCollection` (and a second list in
// `MyGameCollection`, read after the first and always written back empty).
//
// The list is a "|"-joined sequence of name and spec pieces: a catalogue tool
// is "name|id:position" (the name is for information only), a local program
// "path|*name:position". Thread-safe as far as the catalogue is; each write
// replaces the whole key.

#include "platform/base/CString.h"
#include "toolpanel/ToolRecord.h"

namespace toolpanel {

class ToolCatalogue;

// A user file name names a file of the users folder: not empty, no "\" or
// "/", and not "." or "..".
bool IsValidUserFileName(const CString& userFileName);

// Module folder + "traviktools\users\" + the user file name.
CString UserCollectionPath(const CString& moduleFolder, const CString& userFileName);

// Parses list text into `target` and returns the number of records in it.
// Local programs get fresh ids from the catalogue; an id that occurs again
// replaces the earlier record; a negative catalogue id is no entry.
int ParseUserCollection(const CString& text, ToolCatalogue& catalogue, ToolMap& target);

// The list text of `tools` in their id order, without a trailing "|". No
// name or path can change how the text splits: a "|" standing as a
// character of its own (and a ":" in a local program's name) is written as
// "_", and a lone GBK lead byte at the end of a piece is dropped, since it
// would pair with the separator after it.
CString FormatUserCollection(const ToolMap& tools);

// Empties the catalogue, then reads the user's list into `target`; returns
// the number of records in `target` (0 for a missing file, an empty list or
// a refused user file name).
int LoadUserCollection(ToolCatalogue& catalogue, const CString& userFileName, ToolMap& target);

// Writes the whole catalogue as the user's list; 1 when written, 0 when the
// user file name is refused or the file cannot be written (the old file then
// stays as it was).
int SaveUserCollection(const ToolCatalogue& catalogue, const CString& userFileName);

// The `ToolsCollection` text as the file holds it, however long; empty for a
// missing file or a refused user file name.
CString ReadUserCollectionText(const CString& moduleFolder, const CString& userFileName);
// Replaces the `ToolsCollection` text; 1 when written, 0 when the user file
// name is refused or the file cannot be written.
int WriteUserCollectionText(const CString& moduleFolder, const CString& userFileName, const CString& text);

} // namespace toolpanel
