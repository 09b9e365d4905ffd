#pragma once

// A catalogue tool's entry file, module folder +
// "traviktools\nimbetskin\<id>\Tamlor.txt": an INI file whose section
// `ToolInfo` describes the tool, beside the tool's icon. The server provides
// both; these functions read them into the tool's record, find archive tools
// installed by their own installers through the registry, and tell when an
// entry must be fetched again.
//
// The entry comes from the server, so its paths are checked: `FileName`,
// `DownloadFileDir` and `DeCompressionPath` must stay inside the module
// folder and the icon name must be a plain file name of the entry folder;
// an entry that breaks this is invalid and counts as stale. Registry values
// are the user's own install paths and are not confined.

#include "platform/base/CString.h"

#include <cstdint>

namespace toolpanel {

class ToolCatalogue;

// Fills the record of a tool in the catalogue from its entry file: 1 done;
// 0 when the id is not above 0, not in the catalogue, or its entry is
// invalid (the record then stays as it was).
int ReadToolInfo(ToolCatalogue& catalogue, int32_t id);

// Sets `ExePath` and `UninstallPath` of an archive tool from the registry
// values its entry names. Returns 1.
int LocateInstalledTool(ToolCatalogue& catalogue, int32_t id);

// The program path built from the registry value `spec` names and a file
// name; empty when the value is empty.
CString FindInstalledFile(const ToolCatalogue& catalogue, const CString& spec, const CString& fileName);
// The uninstaller path built from the registry value `spec` names; empty
// when the value is empty.
CString FindUninstaller(const ToolCatalogue& catalogue, const CString& spec);

// 1 when the entry must be fetched again (missing, older than its catalogue
// file's `SkinVer`, icon missing, or invalid), else 0; 0 for an id below 0.
int IsEntryStale(const ToolCatalogue& catalogue, int32_t id);

} // namespace toolpanel
