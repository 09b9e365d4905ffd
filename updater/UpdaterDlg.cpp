/*
 * Drives the updater's window through its states. StartUpdate runs a version check on a worker
 * that sends back a VersionCheckReport; OnVersionsChecked starts one download worker per differing
 * module, whose progress messages pass through WindowProc into m_round and whose results arrive as
 * WM_MODULE_DOWNLOADED. A failed round is retried by AttemptFailed as a resumed attempt up to a
 * limit; a successful one either writes the silent marker and closes, or shows Finish. OnFinish
 * asks the host to exit, waits for it, verifies and replaces the modules, restarts the host and
 * ends the dialog after a timer.
 */
#include "updater/UpdaterDlg.h"

#include "net/helpers/DeleteFolder.h"
#include "net/download/HttpDownload.h"
#include "net/helpers/LaunchProgram.h"
#include "platform/base/CodePage.h"
#include "platform/files/FileApi.h"
#include "platform/files/ProfileApi.h"
#include "platform/gfx/Gdi.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"
#include "platform/framework/app/CWinThread.h"
#include "platform/resources/Resources.h"
#include "platform/window/input/Input.h"
#include "platform/window/dialogs/MessageBox.h"
#include "platform/framework/gdi/CDC.h"
#include "platform/framework/dialogs/DataExchange.h"
#include "skin/controls/DialogIcon.h"
#include "updater/HostProcess.h"
#include "updater/ModuleReplacement.h"
#include "updater/UpdateRequest.h"
#include "updater/UpdaterControls.h"
#include "updater/UpdaterFiles.h"

#include <memory>

namespace {

constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDM_ABOUTBOX = 0x10;
constexpr UINT IDR_MAINFRAME = 128;

// The texts of the string table.
constexpr UINT IDS_ABOUTBOX = 101;
constexpr UINT IDS_FAILED = 102;
constexpr UINT IDS_SUCCEEDED = 103;
constexpr UINT IDS_CONFIRM_QUIT = 105;
constexpr UINT IDS_CAPTION = 106;
constexpr UINT IDS_CANCEL = 107;
constexpr UINT IDS_PROGRESS = 108;
constexpr UINT IDS_DOWNLOADING = 109;
constexpr UINT IDS_WEB_ADDRESS = 110;
constexpr UINT IDS_NOTICE = 111;

constexpr UINT_PTR kEndTimer = 1;
constexpr UINT kEndDelayMs = 1000;
// AttemptFailed retries while m_nAttempts, raised by each StartUpdate and never lowered here, is
// at most 3; counting the first attempt as 1, the fourth failing attempt is final.
constexpr int kLastRetriedAttempt = 3;


CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A bottom button's caption, drawn by its skin in every state.
void SetButtonCaption(CSkinButtonEx& button, const CString& caption)
{
    RECT rect {};
    button.GetClientRect(&rect);
    SkinTextElement text;
    text.text = caption;
    text.fontFace = GBK("宋体");
    text.size = 9;
    text.colour = 0xFF000000;
    text.width = static_cast<float>(rect.right - rect.left);
    text.height = static_cast<float>(rect.bottom - rect.top);
    text.alignment = SkinAlignMiddle | SkinAlignCenter;
    // The same text goes to all four state groups, so the caption stays the same when hovered,
    // pressed or disabled.
    button.SetStateTextGroups({ text }, { text }, { text }, { text });
    // The window text is cleared so that only the skin's drawn caption shows.
    button.SetWindowText("");
}

struct VersionCheckJob {
    HWND dialog = nullptr;
    int attempt = 0;
    CString baseUrl;
    CString moduleFolder;
    CString key;
};

// The version check of one attempt: the list, then every module against it.
UINT CheckModuleVersions(LPVOID parameter)
{
    // The worker owns the job and frees it when it returns.
    std::unique_ptr<VersionCheckJob> job(static_cast<VersionCheckJob*>(parameter));
    VersionCheckReport report;
    report.attempt = job->attempt;
    auto entries
        = CheckPublishedModules(job->baseUrl, job->moduleFolder, job->moduleFolder + kVersionListDownload, job->key);
    // listArrived tells a missing list apart from one that matched every module, which leaves
    // entries empty.
    report.listArrived = entries.has_value();
    if (entries)
        report.entries = std::move(*entries);
    // SendMessage returns only after the dialog has handled the report, so a report on this
    // thread's stack stays valid for OnVersionsChecked.
    SendMessage(job->dialog, WM_VERSIONS_CHECKED, 0, reinterpret_cast<LPARAM>(&report));
    return 0;
}

UINT WaitExitRequestThread(LPVOID parameter)
{
    const HWND dialog = static_cast<HWND>(parameter);
    HANDLE event = OpenEvent(EVENT_ALL_ACCESS, FALSE, kUpdaterExitEvent);
    // Only a set event posts WM_CLOSE; a failed wait ends the thread without touching the dialog.
    if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0)
        PostMessage(dialog, WM_CLOSE, 0, 0);
    CloseHandle(event);
    return 0;
}

// A silent run starts from a clean staging folder: the marker goes first,
// then whatever an earlier run staged of the modules, so that the next
// start never installs a stale or partial file.
void ClearSilentStaging(const CString& moduleFolder)
{
    DeleteFile(SilentMarkerPath(moduleFolder));
    for (const ModuleRow& row : kModuleTable) {
        const CString staged = StagedModulePath(moduleFolder, LocalModuleName(row), UPDATE_SILENT);
        DeleteFile(staged);
        DeleteFile(staged + kPartialEnding);
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CUpdaterDlg, CSkinDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_UPGRADE, &CUpdaterDlg::OnUpgrade)
ON_WM_WINDOWPOSCHANGING()
ON_BN_CLICKED(IDC_SKIP, &CUpdaterDlg::OnSkipUpgrade)
ON_BN_CLICKED(IDC_FINISH, &CUpdaterDlg::OnFinish)
ON_BN_CLICKED(IDC_QUIT_SOFTWARE, &CUpdaterDlg::OnQuitSoftware)
ON_BN_CLICKED(IDC_CLOSE, &CUpdaterDlg::OnCloseButton)
ON_WM_CTLCOLOR()
ON_WM_TIMER()
ON_MESSAGE(WM_MODULE_DOWNLOADED, &CUpdaterDlg::OnModuleDownloaded)
ON_MESSAGE(WM_VERSIONS_CHECKED, &CUpdaterDlg::OnVersionsChecked)
END_MESSAGE_MAP()

CUpdaterDlg::CUpdaterDlg(UpdaterSession session, CWnd* parent)
    : CSkinDialog(IDD, parent)
    , m_session(std::move(session))
{
    SetRoundCorners(7, 7, 5, 5);
    AddText(Text(IDS_CAPTION), GBK("宋体"), 0xFFFFF7EE, 28, 8, 10, TRUE);
    SkinTextElement notice;
    notice.text = Text(IDS_NOTICE);
    notice.fontFace = GBK("宋体");
    notice.size = 9;
    notice.colour = 0xFF000000;
    notice.x = 8;
    notice.y = 39;
    notice.height = 15;
    InsertText(notice);
    SetCaptionHeight(30);
    // The round starts with no modules; OnVersionsChecked sizes it once a list arrives.
    m_round.Reset(0);
    m_hIcon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
}

CUpdaterDlg::~CUpdaterDlg()
{
    // The watcher keeps its own handle; this one only served the wait for the
    // host.
    if (m_hExitEvent)
        CloseHandle(m_hExitEvent);
}

void CUpdaterDlg::DoDataExchange(CDataExchange* exchange)
{
    CSkinDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_LINK, m_link);
    DDX_Control(exchange, IDC_STATUS, m_status);
    DDX_Control(exchange, IDC_PROGRESS, m_progress);
    DDX_Control(exchange, IDC_CLOSE, m_closeButton);
    DDX_Control(exchange, IDC_UPGRADE, m_upgradeButton);
    DDX_Control(exchange, IDC_SKIP, m_skipButton);
    DDX_Control(exchange, IDC_QUIT_SOFTWARE, m_quitButton);
    DDX_Control(exchange, IDC_FINISH, m_finishButton);
    DDX_Control(exchange, IDC_CHANGE_LOG, m_changeLogBox);
}

BOOL CUpdaterDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    AddAboutItem(*this, IDS_ABOUTBOX);
    SetDialogIcon(*this, m_hIcon);
    SetWindowPos(&wndTopMost, 0, 0, 300, 320, SWP_NOMOVE);
    // The tool-window style keeps the dialog off the taskbar.
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    CenterWindow();
    ::SetForegroundWindow(m_hWnd);
    LoadSkin(FALSE);
    LayoutControls();
    ApplyMode();
    m_upgradeButton.SetFocus();
    // The event exists before the watcher waits and before the wait for the
    // host can need it.
    m_hExitEvent = CreateEvent(nullptr, TRUE, FALSE, kUpdaterExitEvent);
    AfxBeginThread(WaitExitRequestThread, m_hWnd);
    // FALSE because the focus was set to the Upgrade button above.
    return FALSE;
}

void CUpdaterDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // The low four bits of a system command belong to the system, so only the masked id is
    // compared.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CDialog about(IDD_ABOUTBOX, this);
        about.DoModal();
        return;
    }
    // In the mandatory mode the user's close is the close button's.
    if ((id & 0xFFF0) == SC_CLOSE && m_session.mode == UPDATE_MANDATORY) {
        OnCloseButton();
        return;
    }
    Default();
}

void CUpdaterDlg::OnPaint()
{
    if (!PaintMinimisedIcon(*this, m_hIcon))
        Default();
}

HCURSOR CUpdaterDlg::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(m_hIcon);
}

void CUpdaterDlg::OnWindowPosChanging(WINDOWPOS* position)
{
    Default();
    // Clearing SWP_SHOWWINDOW keeps a silent run's window hidden whenever anything tries to show
    // it, DoModal included.
    if (m_session.mode == UPDATE_SILENT)
        position->flags &= ~SWP_SHOWWINDOW;
}

void CUpdaterDlg::LoadSkin(BOOL repaint)
{
    const CString folder = m_session.moduleFolder;
    const int skin = static_cast<int>(GetPrivateProfileInt("SkinSet", "SkinIndex", 0, folder + "SetConfig.ini"));
    const CString png("PNG");
    AddPieceFromResource(133, png, 31, TRUE, RECT { 0, 0, 0, 0 }, 0);
    const RECT topBar { 2, 30, -3, 0 };
    AddImageRect(139, png, topBar, FALSE, FALSE, 0, 0);
    AddImageRect(137, png, RECT { 10, 60, -50, 0 }, FALSE, FALSE, 0, 0);
    AddImageRect(137, png, RECT { 10, 210, -50, 0 }, FALSE, FALSE, 0, 0);
    AddImage(136, png, 5, 0, 0);
    m_closeButton.SetNormalImageFromResource(132, png, TRUE, FALSE);
    m_closeButton.SetHoverImageFromResource(131, png);
    m_closeButton.SetPressedImageFromResource(130, png);
    m_closeButton.SetDisabledImageFromResource(129, png);
    for (CSkinButtonEx* button : { &m_upgradeButton, &m_skipButton, &m_quitButton, &m_finishButton })
        button->SetImageFromResource(134, png, 4, TRUE, FALSE, FALSE, 0, -1);
    // Index 0 keeps the built-in images from the resources; any other index lays files from that
    // skin's folder over them.
    if (skin != 0) {
        CString skinFolder;
        skinFolder.Format("%straviktools\\Skin\\Skin%d\\", folder.GetString(), skin);
        AddPieceFromFile(skinFolder + "General\\PopupBoxBk.png", 31, TRUE, RECT { 0, 0, 0, 0 }, 0);
        AddImageFromFile(skinFolder + "General\\BoxTopBk.png", topBar, FALSE, FALSE, 0, 0);
        m_closeButton.SetNormalImageFromFile(skinFolder + "General\\Close_Normal.png", TRUE, FALSE);
        for (CSkinButtonEx* button : { &m_upgradeButton, &m_skipButton, &m_quitButton, &m_finishButton })
            button->SetImageFromFile(skinFolder + "General\\BoxBtn_S.png", 4, TRUE, FALSE, FALSE, 0, -1);
    }
    // OnInitDialog passes FALSE, since the window is painted anyway when it first shows.
    if (repaint)
        Invalidate(TRUE);
}

void CUpdaterDlg::LayoutControls()
{
    RECT client {};
    GetClientRect(&client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const auto sizeOf = [](CWnd& control) {
        RECT rect {};
        control.GetWindowRect(&rect);
        return SIZE { rect.right - rect.left, rect.bottom - rect.top };
    };
    const SIZE close = sizeOf(m_closeButton);
    m_closeButton.SetWindowPos(nullptr, width - close.cx, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const SIZE button = sizeOf(m_skipButton);
    // Skip, quit and finish share one spot, 25 pixels in from the right; in each visible state
    // ApplyMode or ShowSucceeded leaves only one of them shown.
    for (CSkinButtonEx* bottom : { &m_skipButton, &m_quitButton, &m_finishButton })
        bottom->SetWindowPos(nullptr, width - button.cx - 25, height - button.cy - 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const SIZE upgrade = sizeOf(m_upgradeButton);
    // Upgrade sits one button width plus 15 pixels further left: with a 290-pixel client and
    // 80-pixel buttons, skip lands at x 185 and upgrade at x 90, ending 15 pixels before it.
    m_upgradeButton.SetWindowPos(nullptr, width - 2 * upgrade.cx - 40, height - upgrade.cy - 5, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER);
    for (CSkinButtonEx* bottom : { &m_upgradeButton, &m_skipButton, &m_quitButton, &m_finishButton }) {
        CString caption;
        // The caption comes from the template's window text, which SetButtonCaption then clears.
        bottom->GetWindowText(caption);
        SetButtonCaption(*bottom, caption);
    }
    m_closeButton.SetWindowText("");
    m_link.SetUnderline(TRUE, TRUE);
    m_link.SetColors(0xFF0000, 0xFF0000, 0xFF0000);
    m_link.SetHoverCursor(LoadCursor(nullptr, IDC_HAND));
    m_link.SetUrl(Text(IDS_WEB_ADDRESS));
    m_changeLogBox.SetWindowPos(nullptr, 10, 65, width - 20, 141, SWP_NOZORDER);
}

void CUpdaterDlg::DrawOverlay(CDC* dc)
{
    // Each button is given the dialog's dc as its background; buttons without a window yet are
    // skipped.
    for (CSkinButtonEx* button : { &m_closeButton, &m_upgradeButton, &m_skipButton, &m_quitButton, &m_finishButton }) {
        if (button->GetSafeHwnd())
            button->SetParentBackground(dc);
    }
}

void CUpdaterDlg::ApplyMode()
{
    switch (m_session.mode) {
    case UPDATE_SILENT:
        // A silent run starts at once and keeps every button; an unknown mode changes nothing.
        StartUpdate(0);
        return;
    case UPDATE_OPTIONAL:
        m_finishButton.ShowWindow(SW_HIDE);
        m_quitButton.ShowWindow(SW_HIDE);
        break;
    case UPDATE_MANDATORY:
        m_finishButton.ShowWindow(SW_HIDE);
        m_skipButton.ShowWindow(SW_HIDE);
        break;
    default:
        return;
    }
    m_status.SetWindowText("");
    m_changeLogBox.SetWindowText(m_session.changeLog);
    Invalidate(TRUE);
}

HBRUSH CUpdaterDlg::OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor)
{
    if (ctlColor == CTLCOLOR_BTN || ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    return CSkinDialog::OnCtlColor(dc, window, ctlColor);
}

void CUpdaterDlg::OnUpgrade()
{
    // Upgrade is offered while idle and again after a failure.
    if (m_nState != UPDATER_IDLE && m_nState != UPDATER_FAILED)
        return;
    // The status rectangle is kept in client coordinates, so each progress update repaints only
    // that area.
    m_status.GetWindowRect(&m_statusRect);
    ScreenToClient(&m_statusRect);
    ShowDownloading(m_session.mode);
    // An update the user starts is fresh (resume 0), so each download deletes what earlier runs
    // staged.
    StartUpdate(0);
}

void CUpdaterDlg::OnSkipUpgrade()
{
    // Ends with nothing replaced; the host keeps running.
    if (ConfirmQuitWhileDownloading())
        EndDialog(IDCANCEL);
}

void CUpdaterDlg::OnQuitSoftware()
{
    if (!ConfirmQuitWhileDownloading())
        return;
    // The host is asked to exit, but on this path nothing waits for it or replaces any module.
    SignalNamedEvent(kHostExitEvent);
    EndDialog(IDCANCEL);
}

void CUpdaterDlg::OnCloseButton()
{
    // Once the downloads are done any close finishes the update; otherwise the close follows the
    // mode's own button, and in any other mode nothing happens.
    if (m_nState == UPDATER_DOWNLOADED)
        OnFinish();
    else if (m_session.mode == UPDATE_OPTIONAL)
        OnSkipUpgrade();
    else if (m_session.mode == UPDATE_MANDATORY)
        OnQuitSoftware();
}

BOOL CUpdaterDlg::ConfirmQuitWhileDownloading()
{
    if (m_nState != UPDATER_DOWNLOADING)
        return TRUE;
    // Only OK lets the caller quit; outside a download no question is asked.
    return MessageBox(m_hWnd, Text(IDS_CONFIRM_QUIT), Text(IDS_CAPTION), MB_OKCANCEL) != IDCANCEL;
}

void CUpdaterDlg::SetStatusText(UINT textId)
{
    m_status.SetWindowText(Text(textId));
}

void CUpdaterDlg::RepaintStatus()
{
    InvalidateRect(&m_statusRect, TRUE);
}

void CUpdaterDlg::ShowDownloading(int mode)
{
    SetStatusText(IDS_DOWNLOADING);
    m_upgradeButton.EnableWindow(FALSE);
    // Only the optional mode shows a Skip button to turn into Cancel.
    if (mode == UPDATE_OPTIONAL)
        SetButtonCaption(m_skipButton, Text(IDS_CANCEL));
    Invalidate(TRUE);
}

void CUpdaterDlg::ShowFailed()
{
    SetStatusText(IDS_FAILED);
    // Upgrade is enabled again, so OnUpgrade can start a new attempt from the failed state.
    m_upgradeButton.EnableWindow(TRUE);
    Invalidate(TRUE);
}

void CUpdaterDlg::ShowSucceeded()
{
    m_finishButton.ShowWindow(SW_SHOW);
    m_upgradeButton.ShowWindow(SW_HIDE);
    m_skipButton.ShowWindow(SW_HIDE);
    m_quitButton.ShowWindow(SW_HIDE);
    // The bar is shown full, whatever the last progress reported.
    m_progress.SetPos(100);
    SetStatusText(IDS_SUCCEEDED);
    Invalidate(TRUE);
}

void CUpdaterDlg::StartUpdate(int resume)
{
    m_nResume = resume;
    // Entries of the earlier attempt are dropped, so the new round knows nothing until its own
    // list arrives.
    m_entries.clear();
    m_round.Reset(0);
    // The attempt number tags the check, so a late report of an earlier attempt is ignored.
    ++m_nAttempts;
    m_nState = UPDATER_DOWNLOADING;
    // Only a fresh silent attempt clears the staging; a retry (resume 1) keeps partial files for
    // its downloads to continue.
    if (m_session.mode == UPDATE_SILENT && !resume)
        ClearSilentStaging(m_session.moduleFolder);
    auto job = std::make_unique<VersionCheckJob>();
    job->dialog = m_hWnd;
    job->attempt = m_nAttempts;
    job->baseUrl = m_session.baseUrl;
    job->moduleFolder = m_session.moduleFolder;
    job->key = m_session.digestKey;
    // The job goes to the thread only once it started; otherwise it is freed here and the attempt
    // fails, which may start the next one at once.
    if (AfxBeginThread(CheckModuleVersions, job.get()))
        job.release();
    else
        AttemptFailed();
}

LRESULT CUpdaterDlg::OnVersionsChecked(WPARAM, LPARAM lParam)
{
    const auto& report = *reinterpret_cast<const VersionCheckReport*>(lParam);
    // Reports of older attempts, or arriving once the state has left downloading, are dropped.
    if (report.attempt != m_nAttempts || m_nState != UPDATER_DOWNLOADING)
        return 0;
    if (!report.listArrived) {
        AttemptFailed();
        return 0;
    }
    // The entries are copied, since the report lives on the worker's stack only until this handler
    // returns.
    m_entries = report.entries;
    m_round.Reset(m_entries.size());
    if (m_entries.empty()) {
        // Nothing differs. The visible window waits for its user; an
        // invisible one ends, without a marker.
        if (m_session.mode == UPDATE_SILENT)
            PostMessage(WM_CLOSE);
        return 0;
    }
    for (const ModuleUpdateEntry& entry : m_entries) {
        ModuleDownloadJob job;
        job.entry = entry;
        job.target = StagedModulePath(m_session.moduleFolder, entry.localName, m_session.mode);
        // Retries resume from partial files; a first attempt starts fresh.
        job.resume = m_nResume != 0;
        job.dialog = m_hWnd;
        job.key = m_session.digestKey;
        // A worker that cannot start still reports, as DOWNLOAD_OTHER for its module, so the round
        // gets a result for every entry.
        if (!StartModuleDownload(std::move(job)))
            PostMessage(WM_MODULE_DOWNLOADED, DOWNLOAD_OTHER, entry.progressMessage);
    }
    return 0;
}

LRESULT CUpdaterDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Progress messages are taken before the message map, with lParam pointing at the downloader's
    // DownloadNotify; one in range but with lParam 0 goes on to the base class.
    if (ProgressSlot(message) && lParam) {
        OnModuleProgress(message, *reinterpret_cast<const DownloadNotify*>(lParam));
        return 0;
    }
    return CSkinDialog::WindowProc(message, wParam, lParam);
}

void CUpdaterDlg::OnModuleProgress(UINT message, const DownloadNotify& notify)
{
    // Progress that arrives once the round has ended is ignored.
    if (m_nState != UPDATER_DOWNLOADING)
        return;
    // The round decides whether the view changes at all, only creeps the bar, or shows bytes.
    ShowProgress(m_round.OnProgress(*ProgressSlot(message), notify.total, notify.done));
}

void CUpdaterDlg::ShowProgress(const ProgressView& view)
{
    switch (view.kind) {
    case ProgressView::Kind::Unchanged:
        return;
    case ProgressView::Kind::Creep:
        m_progress.SetPos(view.position);
        return;
    case ProgressView::Kind::Bytes: {
        CString status;
        // Bytes are shown in whole KiB, rounded down: 1536000 done of 3072000 reads 1500 and 3000.
        status.Format(Text(IDS_PROGRESS), static_cast<long>(view.doneBytes / 1024), static_cast<long>(view.totalBytes / 1024));
        m_status.SetWindowText(status);
        m_progress.SetPos(view.position);
        // Repainting the area under the transparent status control erases its old text.
        RepaintStatus();
        return;
    }
    }
}

LRESULT CUpdaterDlg::OnModuleDownloaded(WPARAM result, LPARAM progressMessage)
{
    const std::optional<std::size_t> slot = ProgressSlot(static_cast<UINT>(progressMessage));
    // Results after the round has ended, or with a message that has no slot, are ignored.
    if (m_nState != UPDATER_DOWNLOADING || !slot)
        return 0;
    switch (m_round.OnResult(*slot, static_cast<int>(result))) {
    case RoundOutcome::Running:
        break;
    case RoundOutcome::Succeeded:
        m_nState = UPDATER_DOWNLOADED;
        if (m_session.mode == UPDATE_SILENT) {
            // The marker is written only once every module has arrived, so a later start sees only
            // a complete staging.
            WritePrivateProfileString(kSilentMarkerSection, kSilentMarkerKey, "1", SilentMarkerPath(m_session.moduleFolder));
            PostMessage(WM_CLOSE);
        } else {
            ShowSucceeded();
        }
        break;
    case RoundOutcome::Failed:
        // A failed round leads to a resumed retry or to the final failure.
        AttemptFailed();
        break;
    }
    return 0;
}

void CUpdaterDlg::AttemptFailed()
{
    if (m_nAttempts <= kLastRetriedAttempt) {
        StartUpdate(1);
        return;
    }
    m_nState = UPDATER_FAILED;
    // A silent run that has failed just closes, without a marker.
    if (m_session.mode == UPDATE_SILENT)
        PostMessage(WM_CLOSE);
    else
        ShowFailed();
}

void CUpdaterDlg::OnFinish()
{
    // The wait below dispatches messages, so a second Finish or close could arrive during it; this
    // flag ignores it.
    if (m_bFinishing)
        return;
    m_bFinishing = true;
    ShowWindow(SW_HIDE);
    SignalNamedEvent(kHostExitEvent);
    // When the updater's exit event is set during the wait, the finish stops here, with nothing
    // replaced and the host not restarted.
    if (WaitForHostExit(m_session.hostWindow, m_hExitEvent) == HostWait::ExitRequested)
        return;
    // Modules are replaced only when every staged file still carries its digest; otherwise the
    // host restarts on the old modules.
    if (StagedModulesVerified(m_session.moduleFolder, m_entries, m_session.digestKey))
        m_pendingDeletions = ApplyDownloadedModules(m_session.moduleFolder, m_entries).pendingDeletions;
    HANDLE host = nullptr;
    // The host's program is started again either way; its process handle is closed, since nothing
    // waits on it.
    if (LaunchProgram(m_session.moduleFolder + "Travik.exe", host, CString()) && host)
        CloseHandle(host);
    // The dialog ends after one second, when the timer makes one more try at deleting the modules
    // moved aside.
    SetTimer(kEndTimer, kEndDelayMs);
}

void CUpdaterDlg::OnTimer(UINT_PTR id)
{
    if (id == kEndTimer) {
        KillTimer(kEndTimer);
        // A path that still cannot be deleted is left behind.
        for (const CString& path : m_pendingDeletions)
            DeleteFolder(path);
        EndDialog(IDOK);
    }
    Default();
}
