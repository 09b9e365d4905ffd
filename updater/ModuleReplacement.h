#pragma once

// Putting the staged modules of the visible modes in place once the host
// has exited.
//
// A module is replaced by one copy that lands in a single rename, so it is
// always the old file or the new one, whole. A module that cannot be
// overwritten (another process holds it) is moved aside to a fresh ".del"
// name and a complete new copy, prepared beside it first, takes its name;
// when that fails the old file is renamed back, so a module is never left
// missing. A process killed between those two renames leaves the complete
// new copy as "<module>.new", which `RecoverInterruptedReplacement` puts in
// place at the next start. A staged file is deleted only once its module is
// in place, and the staging folder only once every module is.
//
// UI-thread functions; they report nothing to the user.

#include "platform/base/CString.h"
#include "updater/VersionList.h"

#include <vector>

struct ReplacementResult {
    // Every entry's module is its staged file now.
    bool allInPlace = true;
    // Old modules moved aside that could not be deleted yet.
    std::vector<CString> pendingDeletions;
};

// True when every staged file whose entry has a published digest still
// carries it (a staged file that changed since its download is not used).
bool StagedModulesVerified(const CString& moduleFolder, const std::vector<ModuleUpdateEntry>& entries,
    const CString& key);

ReplacementResult ApplyDownloadedModules(const CString& moduleFolder, const std::vector<ModuleUpdateEntry>& entries);

// Finishes or clears what a killed replacement left: a missing module whose
// complete new copy lies beside it gets that copy; a new copy beside a
// present module is deleted.
void RecoverInterruptedReplacement(const CString& moduleFolder);
