#pragma once

// Comparing the local modules with the published version list: a module is
// scheduled for download when its digest differs from the list's value
// (exact text comparison, so a missing module and a missing key both
// schedule it, unless both are empty).

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "updater/ModuleTable.h"

#include <optional>
#include <vector>

// One module to download.
struct ModuleUpdateEntry {
    UINT progressMessage = 0;
    CString localName;
    CString url;
    // The list's value (empty when it has none); a non-empty one is what the
    // staged file must match before it is used.
    CString expectedDigest;
};

// The entry for one row; nothing when the module is current. `versionList`
// is the downloaded list's system path.
std::optional<ModuleUpdateEntry> CheckModule(const ModuleRow& row, const CString& versionList,
    const CString& moduleFolder, const CString& baseUrl, const CString& key);

// Every row of the module table in order.
std::vector<ModuleUpdateEntry> CheckModules(const CString& versionList, const CString& moduleFolder,
    const CString& baseUrl, const CString& key);

// Downloads the update folder's version list at `baseUrl` (forced) to
// `listPath`, checks every row against it and deletes the list again;
// nothing when the list did not arrive. Waits on the network on the
// caller's thread.
std::optional<std::vector<ModuleUpdateEntry>> CheckPublishedModules(const CString& baseUrl,
    const CString& moduleFolder, const CString& listPath, const CString& key);
