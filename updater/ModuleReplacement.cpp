#include "updater/ModuleReplacement.h"

#include "net/helpers/DeleteFolder.h"
#include "platform/files/FileApi.h"
#include "updater/FileDigest.h"
#include "updater/ModuleTable.h"
#include "updater/UpdateRequest.h"
#include "updater/UpdaterFiles.h"

namespace {

constexpr char kNewCopyEnding[] = ".new";
constexpr int kAsideNameTries = 100;

// "<module>.del", or "<module>.<n>.del" when that name is taken (an earlier
// old file that could not be deleted); empty when all are taken.
CString FreshAsideName(const CString& module)
{
    CString name = module + ".del";
    for (int n = 1; n <= kAsideNameTries && PathFileExists(name); ++n) {
        name.Format("%s.%d.del", module.GetString(), n);
    }
    return PathFileExists(name) ? CString() : name;
}

enum class Placed {
    Yes,
    No,
};

// The module is held: prepare the new copy beside it (starting from a copy
// of the module, so that a program keeps its execute bit), move the module
// aside and give its name to the new copy.
Placed ReplaceHeldModule(const CString& module, const CString& staged, ReplacementResult& result)
{
    const CString fresh = module + kNewCopyEnding;
    const CString aside = FreshAsideName(module);
    const bool prepared = !aside.IsEmpty() && CopyFile(module, fresh, FALSE) && CopyFile(staged, fresh, FALSE);
    if (!prepared || !MoveFile(module, aside)) {
        DeleteFile(fresh);
        return Placed::No;
    }
    if (!MoveFile(fresh, module)) {
        MoveFile(aside, module);
        DeleteFile(fresh);
        return Placed::No;
    }
    if (!DeleteFolder(aside))
        result.pendingDeletions.push_back(aside);
    return Placed::Yes;
}

} // namespace

bool StagedModulesVerified(const CString& moduleFolder, const std::vector<ModuleUpdateEntry>& entries,
    const CString& key)
{
    for (const ModuleUpdateEntry& entry : entries) {
        const CString staged = StagedModulePath(moduleFolder, entry.localName, UPDATE_OPTIONAL);
        if (!entry.expectedDigest.IsEmpty() && ComputeFileDigest(staged, key) != entry.expectedDigest)
            return false;
    }
    return true;
}

ReplacementResult ApplyDownloadedModules(const CString& moduleFolder, const std::vector<ModuleUpdateEntry>& entries)
{
    ReplacementResult result;
    for (const ModuleUpdateEntry& entry : entries) {
        const CString module = moduleFolder + entry.localName;
        const CString staged = StagedModulePath(moduleFolder, entry.localName, UPDATE_OPTIONAL);
        const bool placed = CopyFile(staged, module, FALSE) || ReplaceHeldModule(module, staged, result) == Placed::Yes;
        if (placed)
            DeleteFile(staged);
        else
            result.allInPlace = false;
    }
    if (result.allInPlace)
        DeleteFolder(moduleFolder + kVisibleStagingFolder);
    return result;
}

void RecoverInterruptedReplacement(const CString& moduleFolder)
{
    for (const ModuleRow& row : kModuleTable) {
        const CString module = moduleFolder + LocalModuleName(row);
        const CString fresh = module + kNewCopyEnding;
        if (!PathFileExists(fresh))
            continue;
        if (PathFileExists(module))
            DeleteFile(fresh);
        else
            MoveFile(fresh, module);
    }
}
