#pragma once

// `CUpdaterDlg`, the updater's only window: a small skinned, topmost tool
// window that tells the user a new version exists and shows the change
// log; on request it compares every module with the published version
// list, downloads the modules that differ (one worker each, all at once),
// shows the combined progress, retries failed attempts, and after success
// hands the modules over once the host has exited (or, in the silent mode,
// leaves them staged with the marker). In the silent mode it is never shown
// and the same work starts at once.
//
// UI-thread class. Workers reach it only through its window: progress by
// the downloader's synchronous messages, results by posted ones, the version
// check by one synchronous message; a message to a window that is gone is
// dropped, so the program may end while workers still wait on the network.

#include "net/download/HttpDownload.h"
#include "platform/base/CString.h"
#include "platform/framework/controls/ControlWrappers.h"
#include "skin/controls/Hyperlink.h"
#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"
#include "updater/DownloadRound.h"
#include "updater/ModuleDownload.h"
#include "updater/VersionList.h"

#include <vector>

// What the program learned before its window opened.
struct UpdaterSession {
    int mode = 0;
    HWND hostWindow = nullptr;
    CString baseUrl;
    CString changeLog;
    // The folder of the modules, with its trailing "\".
    CString moduleFolder;
    CString digestKey;
};

// Sent by the version check worker: lParam points to a `VersionCheckReport`
// that lives for the call.
constexpr UINT WM_VERSIONS_CHECKED = WM_USER + 101;

struct VersionCheckReport {
    int attempt = 0;
    // False when the version list could not be downloaded.
    bool listArrived = false;
    std::vector<ModuleUpdateEntry> entries;
};

enum UpdaterState : int {
    UPDATER_IDLE = 0,
    UPDATER_DOWNLOADING = 1,
    UPDATER_FAILED = 2,
    UPDATER_DOWNLOADED = 3,
};

class CUpdaterDlg : public CSkinDialog {
public:
    static constexpr UINT IDD = 102;

    explicit CUpdaterDlg(UpdaterSession session, CWnd* parent = nullptr);
    ~CUpdaterDlg() override;

    int State() const { return m_nState; }
    int Attempts() const { return m_nAttempts; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawOverlay(CDC* dc) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnUpgrade();
    void OnWindowPosChanging(WINDOWPOS* position);
    void OnSkipUpgrade();
    void OnFinish();
    void OnQuitSoftware();
    void OnCloseButton();
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);
    void OnTimer(UINT_PTR id);
    LRESULT OnModuleDownloaded(WPARAM result, LPARAM progressMessage);
    LRESULT OnVersionsChecked(WPARAM, LPARAM report);

private:
    void OnModuleProgress(UINT message, const DownloadNotify& notify);
    void ShowProgress(const ProgressView& view);
    void StartUpdate(int resume);
    void AttemptFailed();
    void ApplyMode();
    void ShowDownloading(int mode);
    void ShowFailed();
    void ShowSucceeded();
    BOOL ConfirmQuitWhileDownloading();
    void LoadSkin(BOOL repaint);
    void LayoutControls();
    void SetStatusText(UINT textId);
    void RepaintStatus();

    UpdaterSession m_session;

    CHyperlink m_link;
    CStatic m_status;
    CProgressCtrl m_progress;
    CSkinButtonEx m_closeButton;
    CSkinButtonEx m_upgradeButton;
    CSkinButtonEx m_skipButton;
    CSkinButtonEx m_quitButton;
    CSkinButtonEx m_finishButton;
    CRichEditCtrl m_changeLogBox;
    HICON m_hIcon = nullptr;
    std::vector<ModuleUpdateEntry> m_entries;
    int m_nAttempts = 0;
    DownloadRound m_round;
    int m_nResume = 0;
    int m_nState = UPDATER_IDLE;
    RECT m_statusRect {};
    std::vector<CString> m_pendingDeletions;
    HANDLE m_hExitEvent = nullptr;
    bool m_bFinishing = false;

    DECLARE_MESSAGE_MAP()
};
