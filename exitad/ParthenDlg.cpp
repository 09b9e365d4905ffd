/*
 * The dialog is set up in three stages. The constructor sets the skin's shape and title, and
 * OnInitDialog sizes and places the window, starts the advertisement's navigation and the skin,
 * and starts the close-event worker with the window's handle. After that, browser events drive it:
 * a navigation error hides the browser and, through two timers, shows the error page and then
 * closes; a page's new window is redirected into the popup browser, whose navigation is cancelled
 * and handed to the default browser. m_errorPageShown is the only state the handlers share beyond
 * the controls.
 */
#include "exitad/ParthenDlg.h"

#include "exitad/AdPages.h"
#include "exitad/CloseEvent.h"
#include "exitad/ParthenApp.h"
#include "platform/base/CodePage.h"
#include "platform/files/ProfileApi.h"
#include "platform/framework/app/CWinThread.h"
#include "platform/framework/dialogs/DataExchange.h"
#include "platform/framework/gdi/CDC.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/ShellExecute.h"
#include "platform/resources/Resources.h"
#include "platform/window/core/WindowPlacement.h"
#include "skin/controls/DialogIcon.h"
#include "skin/controls/WebAddress.h"

namespace {

// These control, dialog, string, menu and bitmap ids must match the resources built into the
// program.
constexpr UINT IDC_BROWSER = 1000;
constexpr UINT IDC_CLOSE_BUTTON = 1001;
constexpr UINT IDC_POPUP_BROWSER = 1002;
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDS_ABOUTBOX = 101;
constexpr UINT IDS_TITLE = 102;
constexpr UINT IDM_ABOUTBOX = 0x10;
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDB_CLOSE_NORMAL = 148;
constexpr UINT IDB_CLOSE_HOVER = 147;
constexpr UINT IDB_CLOSE_PRESSED = 146;
constexpr UINT IDB_CLOSE_DISABLED = 145;
constexpr UINT IDB_LOGO = 149;
constexpr UINT IDB_BACKGROUND = 150;

// Each timer is killed in its own handler, so each one fires once.
constexpr UINT_PTR kShowErrorPageTimer = 1025;
constexpr UINT_PTR kCloseAfterErrorTimer = 1026;
constexpr UINT kCloseAfterErrorMs = 3000;

constexpr int kWindowWidth = 1010;
constexpr int kWindowHeight = 600;
constexpr int kCaptionHeight = 30;
constexpr int kSkinTopMargin = 31;

// The running program's file name, without its folder.
CString ProgramFileName()
{
    char path[MAX_PATH] = {};
    // A null module gives the running program's own path; on failure the buffer stays empty.
    GetModuleFileName(nullptr, path, sizeof path);
    const CString full(path);
    // When there is no "\", ReverseFind gives -1, so the whole path is kept.
    return full.Mid(full.ReverseFind('\\') + 1);
}

CString AddressOf(const VARIANT* url)
{
    // Anything other than a BSTR variant, or a null pointer, gives an empty address.
    return CString(url != nullptr && url->vt == VT_BSTR ? url->bstrVal : nullptr);
}

} // namespace

BEGIN_MESSAGE_MAP(CParthenDlg, CSkinDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_SIZE()
ON_WM_TIMER()
ON_BN_CLICKED(IDC_CLOSE_BUTTON, &CParthenDlg::OnCloseButton)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CParthenDlg, CSkinDialog)
ON_EVENT(CParthenDlg, IDC_BROWSER, 271, &CParthenDlg::OnNavigateError)
ON_EVENT(CParthenDlg, IDC_BROWSER, 251, &CParthenDlg::OnNewWindow2)
ON_EVENT(CParthenDlg, IDC_POPUP_BROWSER, 250, &CParthenDlg::OnPopupBeforeNavigate2)
END_EVENTSINK_MAP()

CParthenDlg::CParthenDlg(CWnd* parent)
    : CSkinDialog(IDD, parent)
{
    m_hIcon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
    SetRoundCorners(7, 7, 5, 5);
    CString title;
    title.LoadString(IDS_TITLE);
    AddText(title, GBK("宋体"), Gdiplus::Color(255, 255, 247, 238).GetValue(), 28, 8, 10.0f, TRUE);
    SetCaptionHeight(kCaptionHeight);
}

void CParthenDlg::DoDataExchange(CDataExchange* exchange)
{
    CSkinDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_CLOSE_BUTTON, m_closeButton);
    DDX_Control(exchange, IDC_BROWSER, m_browser);
    DDX_Control(exchange, IDC_POPUP_BROWSER, m_popupBrowser);
}

BOOL CParthenDlg::OnInitDialog()
{
    // The skinned dialog's own start removes the caption; the template's
    // sizing frame makes the border resize the window.
    CSkinDialog::OnInitDialog();

    AddAboutItem(*this, IDS_ABOUTBOX);
    SetDialogIcon(*this, m_hIcon);

    SetupToolWindow();
    LoadSkin(FALSE);
    // The worker gets only the window's handle and posts WM_CLOSE once the close event is set.
    AfxBeginThread(WaitForCloseThread, m_hWnd);
    return TRUE;
}

void CParthenDlg::SetupToolWindow()
{
    // Only the size changes here; CenterWindow then places the window.
    SetWindowPos(nullptr, 0, 0, kWindowWidth, kWindowHeight, SWP_NOMOVE | SWP_NOZORDER);
    // Swapping the app-window style for the tool-window style keeps the window off the task bar.
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    NavigateAdPage();
    CenterWindow();
    ::SetForegroundWindow(m_hWnd);
}

void CParthenDlg::NavigateAdPage()
{
    m_browser.Navigate(AdPageUrl(), nullptr, nullptr, nullptr, nullptr);
    m_closeButton.SetImagesFromResources(IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED, "PNG",
        TRUE, FALSE);
    // Layout runs after the images are set and places the button by its current width.
    LayoutControls();
    // The caption text is cleared so only the button's images show.
    m_closeButton.SetWindowText("");
}

void CParthenDlg::LayoutControls()
{
    // OnSize can arrive before DoDataExchange has bound the controls, so layout waits until the
    // browser has a window.
    if (m_browser.GetSafeHwnd() == nullptr)
        return;
    RECT client {};
    GetClientRect(&client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // The browser fills the client below the caption band, 2 pixels in from the left, right and
    // bottom: a 1010 x 600 client gives a browser of 1006 x 568 at (2, 30).
    m_browser.SetWindowPos(nullptr, 2, kCaptionHeight, width - 4, height - 32, SWP_NOZORDER);
    if (m_closeButton.GetSafeHwnd() == nullptr)
        return;
    RECT button {};
    m_closeButton.GetWindowRect(&button);
    ::SetWindowPos(m_closeButton.GetSafeHwnd(), HWND_TOP, width - (button.right - button.left), 0, 0, 0, SWP_NOSIZE);
}

void CParthenDlg::LoadSkin(BOOL repaint)
{
    // The skin index is read from SetConfig.ini beside the program; it is 0 when the file or key
    // is absent.
    const int skinIndex = static_cast<int>(
        GetPrivateProfileInt("SkinSet", "SkinIndex", 0, ParthenModuleFolder() + "SetConfig.ini"));
    // On the first load the built-in pictures always go in, so hover, pressed and disabled images
    // exist; a non-zero index then replaces the background and the normal close image with files
    // from its skin folder.
    if (!repaint || skinIndex == 0) {
        AddPieceFromResource(IDB_BACKGROUND, "PNG", kSkinTopMargin, TRUE, CRect(0, 0, 0, 0), 0);
        m_closeButton.SetNormalImageFromResource(IDB_CLOSE_NORMAL, "PNG", TRUE, FALSE);
        AddImage(IDB_LOGO, "PNG", 5, 0, 0);
        m_closeButton.SetHoverImageFromResource(IDB_CLOSE_HOVER, "PNG");
        m_closeButton.SetPressedImageFromResource(IDB_CLOSE_PRESSED, "PNG");
        m_closeButton.SetDisabledImageFromResource(IDB_CLOSE_DISABLED, "PNG");
    }
    if (skinIndex != 0) {
        CString folder;
        // Index 3 gives "<module folder>traviktools\Skin\Skin3\".
        folder.Format("%straviktools\\Skin\\Skin%d\\", ParthenModuleFolder().GetString(), skinIndex);
        AddPieceFromFile(folder + "General\\PopupBoxBk.png", kSkinTopMargin, TRUE, CRect(0, 0, 0, 0), 0);
        m_closeButton.SetNormalImageFromFile(folder + "General\\Close_Normal.png", TRUE, FALSE);
    }
    if (repaint)
        Invalidate(TRUE);
}

void CParthenDlg::DrawOverlay(CDC* dc)
{
    // The button's transparent pixels show the caption band behind it.
    if (m_closeButton.GetSafeHwnd() != nullptr)
        m_closeButton.SetParentBackground(dc);
}

void CParthenDlg::OnSize(UINT type, int width, int height)
{
    CSkinDialog::OnSize(type, width, height);
    LayoutControls();
}

void CParthenDlg::OnNavigateError(LPDISPATCH, VARIANT*, VARIANT*, VARIANT*, BOOL*)
{
    // Once the error page has been asked for, further errors are ignored.
    if (m_errorPageShown)
        return;
    m_browser.ShowWindow(SW_HIDE);
    // The error page is navigated from a 1 ms timer, after this event handler has returned.
    SetTimer(kShowErrorPageTimer, 1);
}

void CParthenDlg::OnTimer(UINT_PTR id)
{
    if (id == kShowErrorPageTimer) {
        KillTimer(kShowErrorPageTimer);
        m_errorPageShown = true;
        m_browser.ShowWindow(SW_SHOW);
        // The error page comes from the program's own resources, so it can show when the
        // advertisement's host cannot be reached.
        m_browser.Navigate(ErrorPageUrl(ParthenModuleFolder(), ProgramFileName()), nullptr, nullptr, nullptr, nullptr);
        SetTimer(kCloseAfterErrorTimer, kCloseAfterErrorMs);
    } else if (id == kCloseAfterErrorTimer) {
        KillTimer(kCloseAfterErrorTimer);
        // OnCancel ends the modal dialog with IDCANCEL.
        OnCancel();
    }
    // The timer message is passed on to the default handling, for these timers and for any other.
    Default();
}

void CParthenDlg::OnNewWindow2(LPDISPATCH* window, BOOL*)
{
    // Handing back the popup browser's application object makes the page's new window open inside
    // the hidden popup browser, where its navigation is caught.
    m_popupBrowser.SetRegisterAsBrowser(TRUE);
    *window = m_popupBrowser.GetApplication();
}

void CParthenDlg::OnPopupBeforeNavigate2(LPDISPATCH, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* cancel)
{
    *cancel = TRUE;
    // The navigation was cancelled above, so the popup browser never loads the address; it only
    // passes it on before the window closes.
    OpenInDefaultBrowser(AddressOf(url));
    OnCancel();
}

void CParthenDlg::OpenInDefaultBrowser(const CString& address)
{
    // The window is hidden first, so it has left the screen before the default browser opens.
    ShowWindow(SW_HIDE);
    // Pages choose these addresses: only web addresses leave the program.
    if (IsWebAddress(address))
        ShellExecute(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

void CParthenDlg::OnCloseButton()
{
    OnCancel();
}

void CParthenDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // The low four bits of a system command belong to the system, so they are masked off before
    // comparing.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CSkinDialog about(IDD_ABOUTBOX, this);
        about.DoModal();
        return;
    }
    Default();
}

void CParthenDlg::OnPaint()
{
    // When minimised, the icon is painted; otherwise the default painting runs.
    if (!PaintMinimisedIcon(*this, m_hIcon))
        Default();
}

HCURSOR CParthenDlg::OnQueryDragIcon()
{
    // The icon handle serves as the drag cursor.
    return reinterpret_cast<HCURSOR>(m_hIcon);
}
