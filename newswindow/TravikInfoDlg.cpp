/*
 * Implements the information window. The constructor binds the dialog to the process-wide
 * `CToolUpgrade`. `OnInitDialog` publishes the window in the single-instance block, initialises
 * the upgrade and starts its worker before creating the web page and laying out the window. Button
 * clicks and WM_CLOSE, including the one the worker posts, all end the dialog through
 * `OnCloseButton`.
 */
#include "newswindow/TravikInfoDlg.h"

#include "newswindow/InfoSettings.h"
#include "newswindow/TravikInfoApp.h"
#include "platform/base/CodePage.h"
#include "platform/kernel/Module.h"
#include "platform/framework/app/CWinThread.h"
#include "platform/resources/Resources.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/framework/dialogs/DataExchange.h"
#include "skin/controls/DialogIcon.h"

namespace {

constexpr UINT IDC_CLOSE_BUTTON = 1000;
constexpr UINT IDC_MINIMIZE_BUTTON = 1001;
constexpr UINT IDC_TOPMOST_BUTTON = 1002;
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDS_ABOUTBOX = 101;
constexpr UINT IDM_ABOUTBOX = 0x10;
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDB_CLOSE = 129;
constexpr UINT IDB_MINIMIZE = 130;
constexpr UINT IDB_TOPMOST = 131;
constexpr UINT IDB_BACKGROUND = 133;
// The buttons sit at x 615, 640 and 665, 25 pixels apart. The close button ends at the 690-pixel
// right edge.
constexpr int kWindowWidth = 690;
constexpr int kWindowHeight = 433;
constexpr int kCaptionHeight = 25;
constexpr int kPageHeight = 409;

// Allocated on first use and never deleted, so it outlives the dialog and any worker still inside
// `Run`. The function-local static is initialised only once, even across threads.
CToolUpgrade& ProcessToolUpgrade()
{
    static auto* upgrade = new CToolUpgrade;
    return *upgrade;
}

// The running program's file name, without its folder.
CString ProgramFileName()
{
    // GetModuleFileName cuts a longer path to fit the 260-byte buffer.
    char path[260] = {};
    GetModuleFileName(nullptr, path, sizeof path);
    const CString full(path);
    // ReverseFind gives -1 when there is no backslash, so Mid(0) keeps the whole text.
    return full.Mid(full.ReverseFind('\\') + 1);
}

} // namespace

BEGIN_MESSAGE_MAP(CTravikInfoDlg, CSkinDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_CLOSE()
ON_BN_CLICKED(IDC_CLOSE_BUTTON, &CTravikInfoDlg::OnCloseButton)
ON_BN_CLICKED(IDC_MINIMIZE_BUTTON, &CTravikInfoDlg::OnMinimizeButton)
ON_BN_CLICKED(IDC_TOPMOST_BUTTON, &CTravikInfoDlg::OnTopmostButton)
END_MESSAGE_MAP()

CTravikInfoDlg::CTravikInfoDlg()
    : CSkinDialog(IDD, nullptr)
    , m_toolUpgrade(ProcessToolUpgrade())
{
    m_hIcon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
}

void CTravikInfoDlg::DoDataExchange(CDataExchange* exchange)
{
    CSkinDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_MINIMIZE_BUTTON, m_btnMinimize);
    DDX_Control(exchange, IDC_CLOSE_BUTTON, m_btnClose);
    DDX_Control(exchange, IDC_TOPMOST_BUTTON, m_btnTopmost);
}

BOOL CTravikInfoDlg::OnInitDialog()
{
    // The skinned dialog's own start removes the caption with a frame
    // change and takes the resizable flag from the style.
    CSkinDialog::OnInitDialog();

    AddAboutItem(*this, IDS_ABOUTBOX);
    SetDialogIcon(*this, m_hIcon);
    SetWindowText(GBK("Morvane游戏迷你版"));

    // The window must be published before a second start looks for it. Until this call, that start
    // finds 0 in the block.
    if (auto* app = static_cast<CTravikInfoApp*>(AfxGetApp()))
        app->StoreMainWindow(m_hWnd);
    // `Init` must finish before the worker starts. `Run` reads the block, the mapping name and the
    // tool key that `Init` sets.
    StartToolUpgrade();
    // The worker gets `this`, but uses only `m_toolUpgrade`, which lives on after the dialog is
    // gone.
    AfxBeginThread(ToolUpgradeThreadProc, this);
    m_webPage.Create(CWebDLg::IDD, this);
    LayoutMainWindow();
    return TRUE;
}

void CTravikInfoDlg::StartToolUpgrade()
{
    const InfoSettings& settings = CurrentInfoSettings();
    m_toolUpgrade.Init(m_hWnd, kToolKey, settings.requestKey, ProgramFileName(), "");
}

UINT CTravikInfoDlg::ToolUpgradeThreadProc(LPVOID dialog)
{
    static_cast<CTravikInfoDlg*>(dialog)->m_toolUpgrade.Run(0);
    return 1;
}

void CTravikInfoDlg::LayoutMainWindow()
{
    SetWindowPos(nullptr, 0, 0, kWindowWidth, kWindowHeight, SWP_NOZORDER);
    CenterWindow();
    SetCaptionHeight(kCaptionHeight);
    AddPieceFromResource(IDB_BACKGROUND, "PNG", kCaptionHeight, TRUE, CRect(0, 0, 0, 0), 0);
    // The page starts one pixel in from the left, directly below the 25-pixel caption.
    m_webPage.SetWindowPos(nullptr, 1, kCaptionHeight, kWindowWidth, kPageHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_btnMinimize.SetImageFromResource(IDB_MINIMIZE, "PNG", 4, TRUE, FALSE, FALSE, 0, -1);
    m_btnClose.SetImageFromResource(IDB_CLOSE, "PNG", 4, TRUE, FALSE, FALSE, 0, -1);
    m_btnTopmost.SetImageFromResource(IDB_TOPMOST, "PNG", 4, TRUE, FALSE, FALSE, 0, -1);
    m_btnMinimize.SetWindowText("");
    m_btnClose.SetWindowText("");
    m_btnTopmost.SetWindowText("");
    m_btnClose.SetWindowPos(nullptr, 665, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_btnMinimize.SetWindowPos(nullptr, 640, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_btnTopmost.SetWindowPos(nullptr, 615, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CTravikInfoDlg::OnCloseButton()
{
    // Ending the modal loop returns control to `InitInstance`, which then ends the process.
    EndDialog(IDCANCEL);
}

void CTravikInfoDlg::OnClose()
{
    // WM_CLOSE, including the one the upgrade worker posts, ends the dialog the same way the close
    // button does.
    OnCloseButton();
}

void CTravikInfoDlg::OnMinimizeButton()
{
    ShowWindow(SW_MINIMIZE);
}

void CTravikInfoDlg::OnTopmostButton()
{
    // The button's check state after the click decides whether the window is pinned topmost or
    // released.
    const bool checked = m_btnTopmost.SendMessage(BM_GETCHECK) != 0;
    ::SetWindowPos(m_hWnd, checked ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CTravikInfoDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // The system uses the low four bits of a system command ID, so they are masked off before
    // comparing.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CSkinDialog about(IDD_ABOUTBOX, this);
        about.DoModal();
        return;
    }
    Default();
}

void CTravikInfoDlg::OnPaint()
{
    // Default painting runs whenever the helper did not paint the minimised icon.
    if (!PaintMinimisedIcon(*this, m_hIcon))
        Default();
}

HCURSOR CTravikInfoDlg::OnQueryDragIcon()
{
    // The window icon also serves as the drag cursor while the window is minimised.
    return reinterpret_cast<HCURSOR>(m_hIcon);
}
