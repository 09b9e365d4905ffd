/*
 * Carries out the silent self-upgrade at start-up. The gate first runs the outside updater's
 * delete list and then the pending upgrade. A process started as the staged copy installs into its
 * parent folder and relaunches the installed program. Otherwise this program's own delete list is
 * run, and the staging folder is handled by its state: without a valid marker it is deleted,
 * without a staged copy of this program it is installed in place, and with one the staged copy is
 * launched. InstallStagingTree copies or unpacks each file and records the files renamed aside for
 * a later start.
 */
#include "newswindow/SelfUpgrade.h"

#include "net/helpers/AppFolder.h"
#include "net/helpers/DeleteFolder.h"
#include "net/helpers/LaunchProgram.h"
#include "newswindow/ModuleFiles.h"
#include "newswindow/ZipExtractor.h"
#include "platform/files/FileApi.h"
#include "platform/files/ProfileApi.h"
#include "platform/files/StdioFile.h"
#include "platform/kernel/CommandLine.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Module.h"

#include <vector>

namespace {

constexpr char kDelEnding[] = ".del";

bool EndsWith(const CString& text, const char* ending)
{
    const int length = static_cast<int>(std::char_traits<char>::length(ending));
    return text.GetLength() >= length && text.Right(length) == ending;
}

CString CommandLineText()
{
    return CString(GetCommandLine());
}

CString OwnFileName()
{
    // A longer path is cut off at the buffer's size; only the part after the last backslash is
    // kept, so "C:\App\tool.exe" gives "tool.exe".
    char path[260] = {};
    GetModuleFileName(nullptr, path, sizeof path);
    const CString full(path);
    return full.Mid(full.ReverseFind('\\') + 1);
}

// The installed folder a verified staged copy works for: the folder that
// holds the staging folder this program runs from. Empty when this process
// is no staged copy, or when its command line names another folder.
CString StagedCopyTarget()
{
    const CString line = CommandLineText();
    // Everything after the marker to the end of the command line is read as the named folder, so
    // the marker must come last, as ApplyPendingSelfUpgrade places it.
    const int marker = line.Find(kSilentUpgradeMarker);
    const CString folder = GetAppFolder();
    if (marker < 0 || !EndsWith(folder, kStagingFolder))
        return CString();
    // Example: folder "C:\App\UpgradeBackup\" drops the 14 characters of the staging name to leave
    // "C:\App\"; the copy is verified only when the command line names exactly that text.
    const CString parent = folder.Left(folder.GetLength() - static_cast<int>(sizeof kStagingFolder - 1));
    const CString named = line.Mid(marker + static_cast<int>(sizeof kSilentUpgradeMarker - 1));
    return named == parent ? parent : CString();
}

void LaunchAndForget(const CString& program, const CString& parameters, BOOL& started)
{
    HANDLE process = nullptr;
    // The process handle is closed at once; nothing waits for the started program.
    started = LaunchProgram(program, process, parameters);
    if (started && process)
        CloseHandle(process);
}

// Copies one staged file over its destination. A destination in use is
// renamed aside to a fresh ".del" (listed for the next start) and the copy
// tried again; when that fails too, the old file is put back.
void InstallFile(const CString& source, const CString& destination, CStdioFile& deleteList)
{
    // FALSE as the last argument lets the copy overwrite an existing destination.
    if (CopyFile(source, destination, FALSE))
        return;
    const CString aside = destination + kDelEnding;
    // If the destination cannot be moved aside, the staged file is left uninstalled.
    if (!MoveFile(destination, aside))
        return;
    if (CopyFile(source, destination, FALSE)) {
        // Only a successful retry lists the aside file for deletion at the next start.
        deleteList.WriteString(aside + "\n");
        return;
    }
    // The retry failed, so the old file is moved back to keep the destination as it was.
    MoveFile(aside, destination);
}

} // namespace

int SelfUpgradeGate(const CString& argument, const HandOverHook& beforeHandOver)
{
    // The outside updater's list is handled before anything else, even in a process that turns out
    // to be the staged copy.
    DeleteListedFiles();
    return ApplyPendingSelfUpgrade(argument, beforeHandOver);
}

BOOL DeleteListedFiles()
{
    // The list in the module folder is processed only when the command line carries the updater's
    // marker.
    if (CommandLineText().Find(kToolDeleteMarker) < 0)
        return FALSE;
    const CString folder = GetAppFolder();
    CarryOutDeleteList(folder + kToolDeleteList, folder, DeleteListKind::AnyModuleFile);
    return TRUE;
}

bool IsVerifiedStagedCopy()
{
    return !StagedCopyTarget().IsEmpty();
}

int ApplyPendingSelfUpgrade(const CString& argument, const HandOverHook& beforeHandOver)
{
    // In the staged copy, once it has started the installed program, 0 tells the caller to end
    // this process; if the launch failed, the normal path below runs.
    if (RunSilentUpgradeMode(argument))
        return 0;
    const CString folder = GetAppFolder();
    // Removes files renamed aside by an earlier install, now that no running copy holds them.
    CarryOutDeleteList(folder + kOwnDeleteList, folder, DeleteListKind::RenamedAside);

    const CString backup = folder + kStagingFolder;
    const CString marker = backup + kStagingMarkerFile;
    // A missing marker file, or a Key other than 1, means the staging is not ready, so the whole
    // folder is discarded.
    if (GetPrivateProfileInt("SUpgrade", "Key", 0, marker) != 1) {
        DeleteFolder(backup);
        return 1;
    }
    const CString staged = backup + OwnFileName();
    // Without a staged copy of this program's file, this process installs the tree itself and then
    // clears the marker and the staging folder.
    if (!PathFileExists(staged)) {
        InstallFromBackup(backup, FALSE);
        DeleteFile(folder + kStagingMarkerFile);
        DeleteFolder(backup);
        return 1;
    }
    if (beforeHandOver)
        beforeHandOver();
    BOOL started = FALSE;
    // Example: argument "K" and folder "C:\App\" give the parameters "K
    // |SilentUpgrade_Tool:C:\App\", which StagedCopyTarget in the child reads back after the
    // marker.
    LaunchAndForget(staged, argument + " |" + kSilentUpgradeMarker + folder, started);
    // 0 makes the caller end this process once the staged copy runs; after a failed launch the
    // normal start goes on.
    return started ? 0 : 1;
}

BOOL RunSilentUpgradeMode(const CString& argument)
{
    const CString installed = StagedCopyTarget();
    if (installed.IsEmpty())
        return FALSE;
    // Here the app folder is the staging folder itself, so the tree is read from where this copy
    // runs and installed into its parent.
    InstallFromBackup(GetAppFolder(), TRUE);
    // Removes the marker at the installed folder's top level.
    DeleteFile(installed + kStagingMarkerFile);
    // Everything is in place: the marker goes, so that the next start
    // removes the staging folder instead of installing it again.
    DeleteFile(GetAppFolder() + kStagingMarkerFile);
    BOOL started = FALSE;
    LaunchAndForget(installed + OwnFileName(), argument, started);
    return started;
}

void CarryOutDeleteList(const CString& listPath, const CString& folder, DeleteListKind kind)
{
    CStdioFile list;
    if (list.Open(listPath, CStdioFile::modeRead | CStdioFile::typeText)) {
        CString line;
        while (list.ReadString(line)) {
            // Lines are full paths; the containment test refuses anything outside the folder, any
            // folder and any path through a link.
            if ((kind == DeleteListKind::AnyModuleFile || EndsWith(line, kDelEnding)) && IsRegularFileInside(line, folder))
                DeleteFile(line);
        }
        list.Close();
    }
    // Runs even when the list could not be opened, so a list is never processed twice.
    DeleteFile(listPath);
}

void InstallFromBackup(const CString& sourceFolder, BOOL staged)
{
    std::vector<CString> files;
    WalkFolderFiles(sourceFolder, files);
    const CString folder = GetAppFolder();
    CString target = folder;
    // With staged set and the app folder ending in the staging name, the target is its parent;
    // otherwise it is the app folder.
    if (staged && EndsWith(target, kStagingFolder))
        target = target.Left(target.GetLength() - static_cast<int>(sizeof kStagingFolder - 1));
    // The prefix cut from each listed path is the staging folder in both cases: the app folder
    // itself when staged, otherwise the app folder plus the staging name.
    InstallStagingTree(files, staged ? folder : folder + kStagingFolder, target);
}

void InstallStagingTree(const std::vector<CString>& files, const CString& prefix, const CString& target)
{
    CStdioFile deleteList;
    // Opened with create, so each install starts a new list of files renamed aside.
    deleteList.Open(target + kOwnDeleteList, CStdioFile::modeWrite | CStdioFile::modeCreate | CStdioFile::typeText);
    for (const CString& file : files) {
        if (file.Left(prefix.GetLength()) != prefix)
            continue;
        const CString destination = target + file.Mid(prefix.GetLength());
        // Skips a file that already sits at its destination, which happens when prefix and target
        // are the same folder.
        if (destination == file)
            continue;
        // Creates every folder up to the destination's last backslash, so its parent exists before
        // the copy or the unpacking.
        MakeSureDirectoryPathExists(destination);
        // Files with the staged archive ending are unpacked into the destination's folder instead
        // of being copied.
        if (EndsWith(file, kStagedArchiveEnding))
            ExtractZipToFolder(file, GetFolderPart(destination));
        else
            InstallFile(file, destination, deleteList);
    }
}
