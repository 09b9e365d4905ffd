/*
 * Carries out the panel's tool jobs on `ToolWorkers` threads. An install claims the tool in the
 * catalogue, may ask for a download line, refreshes the entry, downloads the package and runs the
 * installer. Each step moves the catalogue state and posts item states to the panel. Cancels, the
 * shared-install owner and the open line dialog are shared under `m_lock`. `Stop` cancels every
 * registered downloader and closes the dialog, so workers can end while the panel waits for them.
 */
#include "toolpanel/install/ToolWork.h"

#include "net/download/HttpDownload.h"
#include "net/helpers/GlimmickBox.h"
#include "net/helpers/LaunchProgram.h"
#include "platform/files/FileApi.h"
#include "platform/framework/app/AfxModuleState.h"
#include "platform/files/ProfileApi.h"
#include "platform/kernel/KernelObject.h"
#include "platform/resources/Resources.h"
#include "platform/window/core/Messaging.h"
#include "toolpanel/CatalogueFiles.h"
#include "toolpanel/GameFrameConfig.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolEntryFile.h"
#include "toolpanel/ToolStatistics.h"
#include "toolpanel/UserCollection.h"
#include "toolpanel/install/DownloadLineDlg.h"
#include "toolpanel/install/ToolFileDeletion.h"
#include "toolpanel/install/ToolPackageDownload.h"

#include <utility>

namespace toolpanel {

namespace {

// String id and box size for the notice shown when a shared-install tool's program is not there
// yet.
constexpr UINT kDownloadingBoxString = 32;
constexpr int kBoxWidth = 250;
constexpr int kBoxHeight = 135;

CString SettingsFile(const ToolCatalogue& catalogue)
{
    return catalogue.ModuleFolder() + "SetConfig.ini";
}

// The zeroed buffer makes a missing resource an empty string; longer texts are cut to 1023
// characters.
CString LoadText(UINT id)
{
    char buffer[1024] = {};
    LoadString(AfxGetResourceHandle(), id, buffer, sizeof buffer);
    return CString(buffer);
}

// A current package is whole already, so it counts as success just as a fresh download does.
bool Succeeded(int downloadResult)
{
    return downloadResult == DOWNLOAD_DONE || downloadResult == DOWNLOAD_CURRENT;
}

} // namespace

// `m_catalogue` is bound from `m_setup` after the move, which works because `m_setup` is declared
// first; `setup.catalogue` must not be null.
ToolWork::ToolWork(ToolWorkSetup setup)
    : m_setup(std::move(setup))
    , m_catalogue(*m_setup.catalogue)
{
}

// Ends every worker before the members they use are destroyed.
ToolWork::~ToolWork()
{
    Stop();
}

bool ToolWork::StartInstall(int32_t id, int mode)
{
    return m_workers.Start([this, id, mode] { InstallTool(id, mode); });
}

// Busy, Failed and Stopped installs do not run the tool.
bool ToolWork::StartInstallAndRun(int32_t id, int mode)
{
    return m_workers.Start([this, id, mode] {
        const int result = InstallTool(id, mode);
        if (result == InstallResult::NothingToDo || result == InstallResult::Installed)
            RunTool(id);
    });
}

bool ToolWork::StartRun(int32_t id)
{
    return m_workers.Start([this, id] { RunTool(id); });
}

bool ToolWork::StartUninstall(int32_t id)
{
    return m_workers.Start([this, id] { UninstallTool(id); });
}

bool ToolWork::StartToolUseUpload()
{
    return m_workers.Start([this] {
        UploadToolUse(m_catalogue.ModuleFolder(), m_setup.addresses.toolUse, m_setup.statistics);
    });
}

int ToolWork::InstallTool(int32_t id, int mode)
{
    // A local program is never downloaded: one whose file is gone stays as
    // it is.
    if (id < 0 && !m_catalogue.ToolExeExists(id))
        return InstallResult::Failed;
    // A download already running for this tool makes a second install a no-op.
    if (m_catalogue.GetCatalogueToolState(id) == ToolState::Downloading)
        return InstallResult::Busy;
    if (m_catalogue.HasTool(id) && m_catalogue.IsToolInstalled(id) && m_catalogue.GetToolUpgradeKind(id) == UpgradeKind::None) {
        PostItemState(ItemStateCode::MoveToFront, id);
        return InstallResult::NothingToDo;
    }
    // The claim can still fail when another worker claims the tool between the checks above and
    // here.
    const InstallClaim claim = m_catalogue.ClaimToolForInstall(id);
    if (claim.Busy)
        return InstallResult::Busy;
    // Drops a cancel left from an earlier download, so it cannot stop this one at its first line.
    ClearCancelRequest(id);
    PostItemState(ItemStateCode::Redraw, id);

    // May block this worker until the user answers the line dialog.
    ChooseDownloadLine(claim.UpgradeKind);

    ReadSkinVersion(m_catalogue, id);
    const auto [version, skinVersion] = m_catalogue.GetToolVersions(id);
    bool entryRead = false;
    // The entry is fetched only when it is older than the skin's or has version 0. Example:
    // version 3 with skin version 5 is fetched; 5 with 5 is not.
    if ((version < skinVersion || version == 0) && FetchToolInfo(m_catalogue, m_setup.addresses, id))
        entryRead = ReadToolInfo(m_catalogue, id) == 1;
    // A tool that was not in the catalogue before the claim needs its entry; without it, the tool
    // is taken out again.
    if (!claim.WasInCatalogue) {
        if (!entryRead) {
            m_catalogue.SetToolState(id, ToolState::Listed);
            m_catalogue.RemoveTool(id);
            return InstallResult::Failed;
        }
        PostItemState(ItemStateCode::AddAtFront, id);
    } else if (mode != InstallMode::Panel && mode != InstallMode::SilentUpgrade) {
        PostItemState(ItemStateCode::MoveToFrontRecommended, id);
    }

    bool download = true;
    // A shared-install package is downloaded by one tool at a time. When another tool holds it, no
    // download is made, and the install goes on as not downloaded.
    if (m_catalogue.GetToolFlag(id) & ToolFlag::SharedInstall) {
        const bool wanted = !m_catalogue.ToolExeExists(id) || m_catalogue.GetToolUpgradeKind(id) != UpgradeKind::None;
        download = wanted && ClaimSharedPackage(id);
    }
    CString packagePath;
    if (download) {
        const int result = DownloadPackage(id, claim.UpgradeKind, packagePath);
        // Cancelled, whether by the user or by `Stop`: the item is paused, not reset to Listed.
        if (result == DOWNLOAD_CANCELLED) {
            ReleaseSharedPackage(id);
            m_catalogue.SetToolState(id, ToolState::Stopped);
            PostMessage(m_setup.panel, m_setup.itemPausedMessage, 1, id);
            PostItemState(ItemStateCode::Redraw, id);
            PostItemState(ItemStateCode::Redraw, id);
            return InstallResult::Stopped;
        }
        if (!Succeeded(result)) {
            ReleaseSharedPackage(id);
            m_catalogue.SetToolState(id, ToolState::Listed);
            PostItemState(ItemStateCode::Redraw, id);
            return InstallResult::Failed;
        }
    }
    const int result = RunInstaller(id, download, packagePath);
    // The package is claimed only when `download` is true; `ReleaseSharedPackage` ignores an id
    // that is not the owner.
    if (download)
        ReleaseSharedPackage(id);
    if (result != InstallResult::Installed) {
        PostItemState(ItemStateCode::Redraw, id);
        return result;
    }
    // Only forced and optional upgrades were counted as pending.
    if (claim.UpgradeKind == UpgradeKind::Forced || claim.UpgradeKind == UpgradeKind::Optional)
        DecrementPendingUpgrades();
    if (mode == InstallMode::Recommended)
        CountToolUse(id, kToolDownloadSection, StatisticsFilePath(m_catalogue.ModuleFolder()));
    PostItemState(ItemStateCode::Redraw, id);
    return InstallResult::Installed;
}

// Silent upgrades show no progress. The cancel request is cleared after the download so that it
// cannot stop a later install of the tool.
int ToolWork::DownloadPackage(int32_t id, int32_t upgradeKind, CString& packagePath)
{
    const int result = DownloadToolPackage(m_catalogue, id, m_setup.panel, m_setup.progressMessage, packagePath,
        upgradeKind == UpgradeKind::Silent, [this, id] { return CancelRequested(id); });
    ClearCancelRequest(id);
    return result;
}

// The state is set to Installed before the installer runs. Without a download, only the version
// and date are refreshed.
int ToolWork::RunInstaller(int32_t id, bool downloaded, const CString& packagePath)
{
    m_catalogue.SetToolState(id, ToolState::Installed);
    if (downloaded) {
        HANDLE process = nullptr;
        const BOOL started = LaunchProgram(packagePath, process, "");
        bool ended = false;
        if (process) {
            ended = WaitForProcessUnlessStopped(process, m_workers.StopEvent());
            CloseHandle(process);
        }
        // A package that is not a program is of no use, nor is the copy
        // the launch made of it; an installer that still runs while the
        // panel goes keeps its file.
        if (!started && packagePath.view().ends_with(".dat"))
            DeleteFile(packagePath.Left(packagePath.GetLength() - 4) + ".exe");
        // The package is deleted unless its installer is still running, that is, a process exists
        // and the wait ended on the stop event.
        if (!process || ended)
            DeleteFile(packagePath);
        if (!ended) {
            // The installer did not run to its end here: the tool is only
            // as installed as its files say.
            m_catalogue.SetToolState(id, m_catalogue.IsToolInstalled(id) ? ToolState::Installed : ToolState::Listed);
            return InstallResult::Failed;
        }
    }
    CheckToolVersion(m_catalogue, id);
    ReadToolDate(m_catalogue, id);
    return InstallResult::Installed;
}

// Follows one of three paths. An archive tool without its program runs the unpacker and looks for
// the result. A shared-install tool without its program shows a notice. Any other tool is launched
// and held in Running until its process ends.
BOOL ToolWork::RunTool(int32_t id)
{
    const int32_t flag = m_catalogue.GetToolFlag(id);
    if (!m_catalogue.ToolExeExists(id) && (flag & ToolFlag::ArchiveTool)) {
        HANDLE process = nullptr;
        if (!LaunchProgram(m_catalogue.GetToolDeCompressionPath(id), process, "") || !process)
            return FALSE;
        // When stopping begins, the wait returns while the unpacker may still run.
        WaitForProcessUnlessStopped(process, m_workers.StopEvent());
        CloseHandle(process);
        LocateInstalledTool(m_catalogue, id);
        return TRUE;
    }
    if ((flag & ToolFlag::SharedInstall) && !m_catalogue.ToolExeExists(id)) {
        ShowGlimmickBox(m_catalogue.ModuleFolder(), LoadText(kDownloadingBoxString), kBoxWidth, kBoxHeight, nullptr);
        return FALSE;
    }
    WriteGameFrameConfig(m_catalogue, id);
    HANDLE process = nullptr;
    if (!LaunchProgram(m_catalogue.GetToolExePath(id), process, m_catalogue.GetToolRunParam(id)) || !process)
        return FALSE;
    // The setting is read on each run, so a change takes effect without a restart.
    if (GetPrivateProfileInt("RoutineSet", "AutoMinimizeTravik", 0, SettingsFile(m_catalogue)) == 1)
        NotifyHost(HostCode::MinimizeHost, 0);
    m_catalogue.SetToolState(id, ToolState::Running);
    CountToolUse(id, kToolRunSection, StatisticsFilePath(m_catalogue.ModuleFolder()));
    // On stop the wait returns while the tool still runs, and the state is set to Installed then
    // too.
    WaitForProcessUnlessStopped(process, m_workers.StopEvent());
    m_catalogue.SetToolState(id, ToolState::Installed);
    CloseHandle(process);
    return TRUE;
}

// Tools without the archive flag have no uninstaller to start here.
int ToolWork::UninstallTool(int32_t id)
{
    if (!(m_catalogue.GetToolFlag(id) & ToolFlag::ArchiveTool))
        return 0;
    HANDLE process = nullptr;
    LaunchProgram(m_catalogue.GetToolUninstallPath(id), process, "");
    if (process)
        CloseHandle(process);
    return 0;
}

int ToolWork::DeleteToolFiles(int32_t id)
{
    DeleteToolFolders(m_catalogue, id);
    m_catalogue.RemoveTool(id);
    // Saved after the removal, so the user's file no longer lists the tool.
    SaveUserCollection(m_catalogue, m_setup.userFileName());
    return 1;
}

// Held under `m_lock` so that it cannot interleave with `Stop`'s cancel sweep. It returns 0 when
// the catalogue has no downloader registered, that is, when no download of the tool runs.
int ToolWork::CancelToolDownload(int32_t id)
{
    platform::LockGuard guard(m_lock);
    if (!m_catalogue.VisitToolDownloader(id, [](CHttpDownload& download) { download.Cancel(); }))
        return 0;
    // The downloader forgets a cancel when it starts its next line.
    m_cancelRequests.insert(id);
    return 1;
}

int32_t ToolWork::AddLocalToolFromPath(const CString& name, const CString& path)
{
    const int32_t id = m_catalogue.AddLocalTool(name, path, 0, static_cast<int32_t>(m_catalogue.Count()));
    // Id 0 means the path was refused, and nothing is saved then.
    if (id != 0)
        SaveUserCollection(m_catalogue, m_setup.userFileName());
    return id;
}

void ToolWork::ChooseDownloadLine(int32_t upgradeKind)
{
    // The prompt is on by default (1). It is skipped for silent upgrades, and while another worker
    // shows the dialog, since `exchange` returns the earlier true.
    if (GetPrivateProfileInt("RoutineSet", "DownloadSelectPrompt", 1, SettingsFile(m_catalogue)) != 1
        || upgradeKind == UpgradeKind::Silent || m_lineDialogBusy.exchange(true))
        return;
    // The callback runs once the dialog's window exists, so `Stop` can find it and close it.
    CDownloadLineDlg dialog(m_catalogue, m_setup.promptCaptionHeight, [this](HWND window) {
        NotifyHost(HostCode::DialogOpened, reinterpret_cast<LPARAM>(window));
        LineDialogOpened(window);
    });
    dialog.DoModal();
    {
        // Cleared under the lock so that `Stop` never posts to the closed dialog's handle.
        platform::LockGuard guard(m_lock);
        m_lineDialog = nullptr;
    }
    m_lineDialogBusy.store(false);
}

void ToolWork::LineDialogOpened(HWND dialog)
{
    platform::LockGuard guard(m_lock);
    m_lineDialog = dialog;
    // Covers a dialog that opened after `Stop` swept for one: it is closed at once.
    if (m_closingDialogs)
        PostMessage(dialog, CDownloadLineDlg::kCloseUnanswered, 0, 0);
}

BOOL ToolWork::UploadDailyStatistics(const CString& installedGames) const
{
    std::vector<int> installed;
    // Positive ids are catalogue tools; only those whose program exists are reported.
    for (const auto& [id, record] : m_catalogue.Snapshot()) {
        if (id > 0 && m_catalogue.ToolExeExists(id))
            installed.push_back(id);
    }
    return UploadDailyStat(m_catalogue.ModuleFolder(), installedGames, installed, m_setup.statistics);
}

void ToolWork::Stop()
{
    // Runs after the stop event is set. Each cancelled download is also recorded, and
    // `CancelRequested` reports true once stopping has begun, so no next line starts.
    m_workers.Stop([this] {
        platform::LockGuard guard(m_lock);
        m_closingDialogs = true;
        if (m_lineDialog)
            PostMessage(m_lineDialog, CDownloadLineDlg::kCloseUnanswered, 0, 0);
        for (const auto& [id, record] : m_catalogue.Snapshot()) {
            if (m_catalogue.VisitToolDownloader(id, [](CHttpDownload& download) { download.Cancel(); }))
                m_cancelRequests.insert(id);
        }
    });
}

void ToolWork::PostItemState(WPARAM code, int32_t id) const
{
    PostMessage(m_setup.panel, m_setup.itemStateMessage, code, id);
}

void ToolWork::NotifyHost(WPARAM code, LPARAM value) const
{
    if (m_setup.notifyHost)
        m_setup.notifyHost(code, value);
}

bool ToolWork::ClaimSharedPackage(int32_t id)
{
    platform::LockGuard guard(m_lock);
    // Id 0 means no owner. The owning tool may claim again, so a repeated install of it still
    // downloads.
    if (m_sharedPackageOwner != 0 && m_sharedPackageOwner != id)
        return false;
    m_sharedPackageOwner = id;
    return true;
}

void ToolWork::ReleaseSharedPackage(int32_t id)
{
    platform::LockGuard guard(m_lock);
    if (m_sharedPackageOwner == id)
        m_sharedPackageOwner = 0;
}

bool ToolWork::CancelRequested(int32_t id) const
{
    // Checked first, so a stopping panel ends every download at its next line.
    if (m_workers.Stopping())
        return true;
    platform::LockGuard guard(m_lock);
    return m_cancelRequests.count(id) != 0;
}

void ToolWork::ClearCancelRequest(int32_t id)
{
    platform::LockGuard guard(m_lock);
    m_cancelRequests.erase(id);
}

void ToolWork::DecrementPendingUpgrades()
{
    // A compare-and-swap loop that never goes below 0. A failed exchange reloads `count` and
    // retries. Example: 2 becomes 1, and the host is told 1; at 0 nothing happens.
    int count = m_pendingUpgrades.load();
    while (count > 0) {
        if (m_pendingUpgrades.compare_exchange_weak(count, count - 1)) {
            NotifyHost(HostCode::PendingUpgradeCount, count - 1);
            return;
        }
    }
}

} // namespace toolpanel
