#pragma once

// The silent self-upgrade, run once per start before the window: staged
// module files in "UpgradeBackup\" (with the marker "travik_s.backup",
// [SUpgrade] Key=1) are copied over the module folder, staged archives
// unpacked, and files in use renamed aside to ".del" for the next start to
// delete. When the program's own file is staged, the staged copy is started
// instead: it installs from the staging folder into its parent and starts
// the installed program again.
//
// Every copy replaces its target in one rename, and the marker is removed
// only after everything is installed, so a start killed at any point leaves
// each module file whole (old or new) and the next start installs again.
// Delete lists only ever remove regular files inside the module folder.
// Runs on the program's only thread before any window exists.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <vector>

constexpr char kSilentUpgradeMarker[] = "SilentUpgrade_Tool:";
constexpr char kToolDeleteMarker[] = "UnSilent_ToolRunCommand:";
constexpr char kStagingFolder[] = "UpgradeBackup\\";
constexpr char kStagingMarkerFile[] = "travik_s.backup";
constexpr char kOwnDeleteList[] = "delfileconfig.dat";
constexpr char kToolDeleteList[] = "ToolDelFile.key";
constexpr char kStagedArchiveEnding[] = ".toolsilentupgradeNeedZip";

// Runs just before the gate starts another copy of the program, so that the
// copy finds no running instance.
using HandOverHook = std::function<void()>;

// `argument` leads the parameters of every copy the gate starts (the start
// up passes the start keyword). 0: this process must end now; otherwise go
// on with the start.
int SelfUpgradeGate(const CString& argument, const HandOverHook& beforeHandOver);

// Carries out the outside tool updater's delete list when the command line
// asks for it. TRUE when it was asked.
BOOL DeleteListedFiles();

int ApplyPendingSelfUpgrade(const CString& argument, const HandOverHook& beforeHandOver);

// This process is the staged copy: it runs from "<folder>UpgradeBackup\"
// and its command line names "<folder>" after the marker.
bool IsVerifiedStagedCopy();

// TRUE when this process was the staged copy and has started the installed
// program.
BOOL RunSilentUpgradeMode(const CString& argument);

enum class DeleteListKind {
    AnyModuleFile, // the outside updater's list
    RenamedAside,  // this program's own list: only files renamed to ".del"
};
// Deletes each listed file (one full path a line) that is a regular file
// inside `folder` and of the list's kind, then the list itself. A list that
// cannot be opened is only deleted.
void CarryOutDeleteList(const CString& listPath, const CString& folder, DeleteListKind kind);

// Copies and unpacks the staging tree at `sourceFolder` over the target: the
// module folder, or with `staged` the folder that holds the staging folder.
void InstallFromBackup(const CString& sourceFolder, BOOL staged);

// Installs each staged file (a path that starts with `prefix`, which is cut
// off once) at `target` + the rest: staged archives are unpacked there,
// other files copied over, a file in use renamed aside to ".del" and listed
// in `target` + "delfileconfig.dat". A file that would land on itself is
// skipped.
void InstallStagingTree(const std::vector<CString>& files, const CString& prefix, const CString& target);
