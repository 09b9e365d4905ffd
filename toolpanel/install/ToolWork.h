#pragma once

// The work behind a panel's tool items: installing a tool (its entry and
// icon brought up to date, its package downloaded over its download lines
// with progress to the panel, its installer run and waited for, the
// download counted), running a tool and holding it in the running state
// until its process ends, uninstalling, deleting a tool's files, cancelling
// a download and adding a program from the local disk. The panel owns one
// and forwards to it; each job runs on a worker of its own.
//
// Thread-safe. Workers reach the panel only by messages to its window: the
// progress is sent (the worker waits while the panel draws it), state
// changes are posted. `Stop`, which the destructor runs too, ends every
// worker before the panel goes, so none outlives it.

#include "platform/base/CString.h"
#include "platform/base/Lock.h"
#include "platform/base/WinTypes.h"
#include "toolpanel/StatisticsSettings.h"
#include "toolpanel/install/ToolInfoFetch.h"
#include "toolpanel/install/ToolWorkers.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>

namespace toolpanel {

class ToolCatalogue;

// Where an install was asked for.
namespace InstallMode {
constexpr int Panel = 0;
// The host's recommendation: the download is counted.
constexpr int Recommended = 2;
constexpr int SilentUpgrade = 4;
constexpr int DesktopShortcut = 6;
} // namespace InstallMode

// What `InstallTool` returns.
namespace InstallResult {
constexpr int Busy = 0;
constexpr int NothingToDo = 1;
constexpr int Failed = 2;
constexpr int Installed = 3;
constexpr int Stopped = 4;
} // namespace InstallResult

// The wParam values of the item-state message.
namespace ItemStateCode {
constexpr WPARAM MoveToFront = 0;
constexpr WPARAM AddAtFront = 1;
constexpr WPARAM MoveToFrontRecommended = 2;
constexpr WPARAM Redraw = 3;
} // namespace ItemStateCode

// The host notification codes the tool work posts.
namespace HostCode {
constexpr WPARAM PendingUpgradeCount = 4;
constexpr WPARAM MinimizeHost = 5;
constexpr WPARAM DialogOpened = 7;
} // namespace HostCode

struct ToolWorkSetup {
    ToolCatalogue* catalogue = nullptr;
    // The panel's window: owner of the progress messages and target of the
    // posted item states.
    HWND panel = nullptr;
    // Sent by the downloader: wParam 2, lParam the `DownloadNotify`, whose
    // first owner id is the tool id.
    UINT progressMessage = 0;
    // Posted: wParam an `ItemStateCode`, lParam the tool id.
    UINT itemStateMessage = 0;
    // Posted: wParam 1 pauses the tool's item, 0 resumes it; lParam the id.
    UINT itemPausedMessage = 0;
    // Posts the host notification `code` with `value`; called on workers.
    std::function<void(WPARAM code, LPARAM value)> notifyHost;
    // The user's list file name in force; called on workers.
    std::function<CString()> userFileName;
    ToolServiceAddresses addresses;
    StatisticsSettings statistics = CurrentStatisticsSettings();
    // Caption height of the small skinned dialogs.
    int promptCaptionHeight = 0;
};

class ToolWork {
public:
    explicit ToolWork(ToolWorkSetup setup);
    ~ToolWork();
    ToolWork(const ToolWork&) = delete;
    ToolWork& operator=(const ToolWork&) = delete;

    // The workers; false when stopping has begun or no thread started.
    bool StartInstall(int32_t id, int mode);
    // Runs the tool after an install that had nothing to do or installed.
    bool StartInstallAndRun(int32_t id, int mode);
    bool StartRun(int32_t id);
    bool StartUninstall(int32_t id);
    // Sends the tool-use statistics (the panel does it once it is created).
    bool StartToolUseUpload();

    // An `InstallResult`.
    int InstallTool(int32_t id, int mode);
    // TRUE when the tool (or an archive tool's unpacker) was started.
    BOOL RunTool(int32_t id);
    // Starts an archive tool's uninstaller without waiting for it; 0.
    int UninstallTool(int32_t id);
    // Deletes a catalogue tool's package and entry folder where no other
    // tool needs them, removes the tool and saves the user's list; 1.
    int DeleteToolFiles(int32_t id);
    // 1 when a running download of the tool was told to stop, else 0.
    int CancelToolDownload(int32_t id) EXCLUDES(m_lock);
    // The new local program's id, 0 when the path is refused.
    int32_t AddLocalToolFromPath(const CString& name, const CString& path);
    // May show the download line dialog and wait for it.
    void ChooseDownloadLine(int32_t upgradeKind) EXCLUDES(m_lock);

    // Sends the daily statistics with the installed catalogue tools; for
    // the start-up load's worker. TRUE when the service accepted them.
    BOOL UploadDailyStatistics(const CString& installedGames) const;

    void SetPendingUpgradeCount(int count) { m_pendingUpgrades.store(count); }
    int PendingUpgradeCount() const { return m_pendingUpgrades.load(); }

    // See the top of this file: call on the panel's thread before its
    // window goes. Running tools and installers are left running.
    void Stop() EXCLUDES(m_lock);

private:
    void PostItemState(WPARAM code, int32_t id) const;
    void NotifyHost(WPARAM code, LPARAM value) const;
    int DownloadPackage(int32_t id, int32_t upgradeKind, CString& packagePath) EXCLUDES(m_lock);
    bool ClaimSharedPackage(int32_t id) EXCLUDES(m_lock);
    void ReleaseSharedPackage(int32_t id) EXCLUDES(m_lock);
    bool CancelRequested(int32_t id) const EXCLUDES(m_lock);
    void ClearCancelRequest(int32_t id) EXCLUDES(m_lock);
    void DecrementPendingUpgrades();
    // Installs when the download was skipped or done: an `InstallResult`.
    int RunInstaller(int32_t id, bool downloaded, const CString& packagePath);
    // Closes the download line dialog at once when stopping has begun.
    void LineDialogOpened(HWND dialog) EXCLUDES(m_lock);

    const ToolWorkSetup m_setup;
    ToolCatalogue& m_catalogue;
    ToolWorkers m_workers;
    std::atomic<int> m_pendingUpgrades { 0 };
    std::atomic<bool> m_lineDialogBusy { false };

    mutable platform::Lock m_lock;
    std::set<int32_t> m_cancelRequests GUARDED_BY(m_lock);
    int32_t m_sharedPackageOwner GUARDED_BY(m_lock) = 0;
    HWND m_lineDialog GUARDED_BY(m_lock) = nullptr;
    bool m_closingDialogs GUARDED_BY(m_lock) = false;
};

} // namespace toolpanel
