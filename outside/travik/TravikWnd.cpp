/*
 * Implements the host's main window: it skins and lays out its frame, puts the two panels in it,
 * routes frame drags through the browser panel's mover, and turns each library's notification into
 * log lines and actions. A worker thread checks for updates and reports back by a posted message,
 * which either shows the update button or, in mode 3, offers the update at once. LoadSkin and
 * LayoutControls place the games strip from the same values, m_pindrelHeight and the layout's
 * bottomHeight. Closing destroys the panels, then the window, whose destruction posts the quit
 * that ends the application's loop.
 */
#include "outside/travik/TravikWnd.h"

#include "platform/base/CodePage.h"
#include "platform/framework/app/CWinThread.h"
#include "platform/framework/dialogs/DataExchange.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "updater/DigestSettings.h"
#include "updater/VersionList.h"
#include "webpanel/WindowMover.h"

#include <string>

namespace {

constexpr int kLeft = 80;
constexpr int kTop = 80;
constexpr int kWidth = 320;
constexpr int kHeight = 560;
constexpr int kTopBarHeight = 30;
constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;

// Browser-panel links that ask for a tool go to the tool panel as a
// recommendation: installed when needed, counted, then run.
constexpr int kRecommendationMode = 2;

std::string Number(LPARAM value)
{
    return std::to_string(static_cast<long long>(value));
}

std::string HandleText(HWND window)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

// Posted by the update check: wParam the number of modules that differ.
constexpr UINT WM_UPDATE_CHECKED = WM_APP + 3;

// Where the update check downloads the version list, apart from Updater's.
constexpr char kHostVersionList[] = "HostVersion.tmp";

// Owned by the worker from AfxBeginThread on; CheckForUpdate frees it when it returns.
struct UpdateCheckJob {
    HWND window = nullptr;
    CString baseUrl;
    CString moduleFolder;
};

UINT CheckForUpdate(LPVOID parameter)
{
    // Takes ownership of the job StartUpdateCheck allocated, so it is freed on every return path.
    const std::unique_ptr<UpdateCheckJob> job(static_cast<UpdateCheckJob*>(parameter));
    const auto differing = CheckPublishedModules(job->baseUrl, job->moduleFolder,
        job->moduleFolder + kHostVersionList, CurrentDigestKey());
    // Nothing is posted when the check yields no result; a result with zero differing modules is
    // still posted and only logged.
    if (differing)
        ::PostMessage(job->window, WM_UPDATE_CHECKED, differing->size(), 0);
    return 0;
}

// Width of the whole window rectangle in pixels; LayoutControls uses it to pack buttons right to
// left.
int WidthOf(CWnd& window)
{
    RECT rect {};
    window.GetWindowRect(&rect);
    return rect.right - rect.left;
}

} // namespace

BEGIN_MESSAGE_MAP(CTravikWnd, CSkinDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_BN_CLICKED(IDC_TRAVIK_SHOW_BROWSER, &CTravikWnd::OnShowBrowser)
    ON_BN_CLICKED(IDC_TRAVIK_SKIN, &CTravikWnd::OnSkin)
    ON_BN_CLICKED(IDC_TRAVIK_CLOSE, &CTravikWnd::OnCloseButton)
    ON_BN_CLICKED(IDC_TRAVIK_UPDATE, &CTravikWnd::OnUpdateButton)
    ON_MESSAGE(WM_UPDATE_CHECKED, &CTravikWnd::OnUpdateChecked)
    ON_MESSAGE(WM_BRANNOCK_NOTICE, &CTravikWnd::OnBrannockNotice)
    ON_MESSAGE(WM_WENDLOW_NOTICE, &CTravikWnd::OnWendlowNotice)
END_MESSAGE_MAP()

CTravikWnd::CTravikWnd(PanelLibraries& panels, HostSettings& settings, HostLog& log)
    : CSkinDialog(IDD, nullptr)
    , m_panels(panels)
    , m_settings(settings)
    , m_log(log)
{
    // Runs after PanelLibraries has loaded both libraries, so Wendlow() below already tells
    // whether the browser panel exists.
    SetRoundCorners(7, 7, 5, 5);
    // With the browser panel the window mover drags the frame; without it
    // the top bar does.
    SetCaptionHeight(m_panels.Wendlow() != nullptr ? 0 : kTopBarHeight);
}

BOOL CTravikWnd::CreateMain()
{
    if (!Create(IDD, nullptr))
        return FALSE;
    // Created only once the window handle exists, since it is built on m_hWnd; the panels are
    // shown before the window, and the update check starts last so its posted result finds a live
    // window.
    m_updates = std::make_unique<HostUpdateSide>(m_hWnd);
    ShowPanels();
    ShowWindow(SW_SHOW);
    StartUpdateCheck();
    return TRUE;
}

void CTravikWnd::DoDataExchange(CDataExchange* exchange)
{
    CSkinDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_TRAVIK_SHOW_BROWSER, m_showBrowser);
    DDX_Control(exchange, IDC_TRAVIK_SKIN, m_skin);
    DDX_Control(exchange, IDC_TRAVIK_CLOSE, m_close);
    DDX_Control(exchange, IDC_TRAVIK_UPDATE, m_update);
}

BOOL CTravikWnd::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    CString caption;
    caption.LoadString(1);
    SetWindowText(caption);
    // Copied before LoadSkin and LayoutControls, both of which place the games strip from it.
    m_pindrelHeight = m_panels.Layout().pindrelHeight;
    SetWindowPos(nullptr, kLeft, kTop, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // The close button is its image alone.
    m_close.SetWindowText("");
    LoadSkin(FALSE);
    LayoutControls();
    return TRUE;
}

void CTravikWnd::LoadSkin(BOOL repaint)
{
    const CString png("PNG");
    // Negative: the strip's top as an offset up from the client bottom. With bottomHeight 20 and
    // m_pindrelHeight 40 it is -60, the strip rect gets -60 and -20, and the games text below is
    // drawn at client.bottom - 52.
    const int stripTop = -(m_panels.Layout().bottomHeight + m_pindrelHeight);
    AddPieceFromResource(101, png, 1, TRUE, RECT { 0, 0, 0, 0 }, 1);
    AddImageRect(102, png, RECT { 1, 1, -1, kTopBarHeight }, FALSE, FALSE, 0, 0);
    AddImageRect(103, png, RECT { 1, stripTop, -1, -m_panels.Layout().bottomHeight }, FALSE, FALSE, 0, 0);
    m_close.SetImagesFromResources(104, 105, 106, 107, png, TRUE, FALSE);
    for (CSkinButtonEx* button : { &m_showBrowser, &m_skin, &m_update })
        button->SetImageFromResource(108, png, 4, TRUE, FALSE, FALSE, 0, -1);
    // Skin 0 uses the resource images only; any other index also loads images from that skin's
    // folder under the module folder, e.g. index 2 reads
    // traviktools\Skin\Skin2\General\FrameBk.png there.
    const int skin = m_settings.SkinIndex();
    if (skin != 0) {
        CString folder;
        folder.Format("%straviktools\\Skin\\Skin%d\\", m_settings.ModuleFolder().GetString(), skin);
        AddPieceFromFile(folder + "General\\FrameBk.png", 1, TRUE, RECT { 0, 0, 0, 0 }, 1);
        AddImageFromFile(folder + "Wendlow\\bk.png", RECT { 1, 1, -1, kTopBarHeight }, FALSE, FALSE, 0, 0);
        AddImageFromFile(folder + "Wendlow\\BottomBk.png", RECT { 1, stripTop, -1, -m_panels.Layout().bottomHeight }, FALSE,
            FALSE, 0, 0);
        m_close.SetNormalImageFromFile(folder + "General\\Close_Normal.png", TRUE, FALSE);
        for (CSkinButtonEx* button : { &m_showBrowser, &m_skin, &m_update })
            button->SetImageFromFile(folder + "General\\BoxBtn_S.png", 4, TRUE, FALSE, FALSE, 0, -1);
    }
    CString caption;
    caption.LoadString(1);
    AddText(caption, GBK("宋体"), kWhite, 10, 8, 10.5f, TRUE);
    CString games;
    games.LoadString(3);
    RECT client {};
    GetClientRect(&client);
    AddText(games, GBK("宋体"), kWhite, 12, client.bottom + stripTop + 8, 9.0f, FALSE);
    // Only a skin switch repaints; OnInitDialog passes FALSE since the window is not shown yet.
    if (repaint)
        Invalidate(TRUE);
}

void CTravikWnd::LayoutControls()
{
    RECT client {};
    GetClientRect(&client);
    // Packs the top-bar buttons right to left: with client.right 318 and a 20-px close button,
    // close sits at 297; a 60-px skin button then at 233, and a 60-px show-browser button at 169.
    const int closeLeft = client.right - WidthOf(m_close) - 1;
    m_close.SetWindowPos(nullptr, closeLeft, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int skinLeft = closeLeft - WidthOf(m_skin) - 4;
    m_skin.SetWindowPos(nullptr, skinLeft, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_showBrowser.SetWindowPos(nullptr, skinLeft - WidthOf(m_showBrowser) - 4, 4, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The update button sits at the right end of the games strip, clear of
    // the box's name in the top bar.
    const int stripTop = client.bottom - m_panels.Layout().bottomHeight - m_pindrelHeight;
    // Same strip top as in LoadSkin: client.bottom 530, bottomHeight 20 and m_pindrelHeight 40
    // give 470, so the update button goes at y 474, 8 px in from the right edge.
    m_update.SetWindowPos(nullptr, client.right - WidthOf(m_update) - 8, stripTop + 4, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTravikWnd::DrawOverlay(CDC* dc)
{
    for (CSkinButtonEx* button : { &m_showBrowser, &m_skin, &m_close, &m_update }) {
        // Buttons not created yet have no handle and are skipped.
        if (button->GetSafeHwnd() != nullptr)
            button->SetParentBackground(dc);
    }
}

// Calling orders: the tool panel learns where to report and who the user
// is before its window exists, and loads the list itself unless the box
// logs in automatically; the browser panel learns where to report first,
// and the mover learns the main window before anything can be dragged.
void CTravikWnd::ShowPanels()
{
    const LoginSettings login = m_settings.Login();
    if (const BrannockExports* brannock = m_panels.Brannock()) {
        brannock->SetBrannockToMainWndAndMsg(m_hWnd, WM_BRANNOCK_NOTICE);
        brannock->GetCurrentUserInfoForBrannock(login.userName, login.password, 0);
        brannock->GetUserInstallGamesFromPindrel(m_settings.InstalledGames());
        // The panel's handle comes back as a number and is turned into an HWND; a null handle is
        // only logged, and OnSize then leaves the tool panel unplaced.
        m_brannockPanel = HandleFromValue<HWND>(static_cast<std::uint32_t>(brannock->ShowBrannockWnd(m_hWnd)));
        m_log.Line("brannock panel " + std::string(m_brannockPanel != nullptr ? "shown" : "not shown"));
        if (login.autoLogin != 0)
            brannock->LoadAllBrannockItemsAndDoOther();
    }
    if (const WendlowExports* wendlow = m_panels.Wendlow()) {
        wendlow->SetWendlowMsg(m_hWnd, WM_WENDLOW_NOTICE);
        // Only a panel that was shown gets the mover's main node set, its position and visibility;
        // otherwise m_wendlowPanel stays as ShowWendlow left it.
        if (wendlow->ShowWendlow(m_hWnd, &m_wendlowPanel)) {
            wendlow->GetMoveWndObject()->m_pMainNode->window = m_hWnd;
            wendlow->SetWendlowWndPos(m_hWnd);
            ::ShowWindow(m_wendlowPanel, SW_SHOWNOACTIVATE);
        }
        m_log.Line("wendlow panel " + std::string(m_wendlowPanel != nullptr ? "shown" : "not shown"));
    }
}

CWindowMover* CTravikWnd::Mover() const
{
    const WendlowExports* wendlow = m_panels.Wendlow();
    // Null until the browser panel exists and again after OnClose clears its handle, so the drag
    // handlers fall through to the dialog's default handling.
    return wendlow != nullptr && m_wendlowPanel != nullptr ? wendlow->GetMoveWndObject() : nullptr;
}

void CTravikWnd::ShowBrowserPanel()
{
    const WendlowExports* wendlow = m_panels.Wendlow();
    if (wendlow == nullptr || m_wendlowPanel == nullptr)
        return;
    // A visible panel is left where it is; a hidden one is placed by SetWendlowWndPos against the
    // main window before it shows, without taking activation.
    if (!::IsWindowVisible(m_wendlowPanel)) {
        wendlow->SetWendlowWndPos(m_hWnd);
        ::ShowWindow(m_wendlowPanel, SW_SHOWNOACTIVATE);
    }
}

void CTravikWnd::InstallAndRun(int toolId)
{
    if (const BrannockExports* brannock = m_panels.Brannock())
        brannock->DownloadAndRunSpecifiedTool(toolId, kRecommendationMode);
}

void CTravikWnd::OnSize(UINT type, int width, int height)
{
    CSkinDialog::OnSize(type, width, height);
    // Only a shown tool panel is placed, with m_pindrelHeight passed along.
    if (const BrannockExports* brannock = m_panels.Brannock(); brannock != nullptr && m_brannockPanel != nullptr)
        brannock->SetBrannockWndPos(m_hWnd, m_pindrelHeight);
}

// A move of the main window by other means than the mover (the window
// manager, for one) takes the browser panel along.
void CTravikWnd::OnMove(int, int)
{
    CWindowMover* mover = Mover();
    if (mover != nullptr && !mover->m_bDragging)
        m_panels.Wendlow()->SetWendlowWndPos(m_hWnd);
    Default();
}

void CTravikWnd::OnLButtonDown(UINT flags, CPoint point)
{
    // Every press in the frame starts a mover drag when a mover exists, then goes on to the
    // dialog's own handling.
    if (CWindowMover* mover = Mover())
        mover->BeginDrag(m_hWnd, point);
    CSkinDialog::OnLButtonDown(flags, point);
}

void CTravikWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (CWindowMover* mover = Mover())
        mover->DragTo(point);
    CSkinDialog::OnMouseMove(flags, point);
}

void CTravikWnd::OnLButtonUp(UINT, CPoint)
{
    CWindowMover* mover = Mover();
    // Only a drag of this window is ended here; a drag the mover holds for another window is left
    // alone.
    if (mover != nullptr && mover->m_bDragging && mover->m_hDragged == m_hWnd)
        mover->EndDrag();
    Default();
}

// A drag whose capture went elsewhere is over.
void CTravikWnd::OnCaptureChanged(CWnd*)
{
    CWindowMover* mover = Mover();
    // Clears only the flag, without the EndDrag call that a button release makes.
    if (mover != nullptr && mover->m_bDragging && mover->m_hDragged == m_hWnd)
        mover->m_bDragging = false;
}

void CTravikWnd::OnShowBrowser()
{
    ShowBrowserPanel();
}

void CTravikWnd::OnSkin()
{
    // SwitchToNextSkin returns the index now in use; the host repaints its own frame first, then
    // each loaded library is told of the switch.
    const int skin = m_settings.SwitchToNextSkin();
    m_log.Line("skin " + std::to_string(skin));
    LoadSkin(TRUE);
    if (const BrannockExports* brannock = m_panels.Brannock())
        brannock->SwitchSkinPaintForBrannock();
    if (const WendlowExports* wendlow = m_panels.Wendlow())
        wendlow->SwitchSkinPaintForWendlow();
}

void CTravikWnd::OnCloseButton()
{
    // Goes through WM_CLOSE so the button and the system close share OnClose's teardown order.
    SendMessage(WM_CLOSE);
}

void CTravikWnd::StartUpdateCheck()
{
    const CString baseUrl = m_settings.UpdateBaseUrl();
    // With no base URL no check starts, so the update button never appears.
    if (baseUrl.IsEmpty())
        return;
    // The job is heap-allocated and handed to the worker, which owns and frees it.
    AfxBeginThread(CheckForUpdate, new UpdateCheckJob { m_hWnd, baseUrl, m_settings.ModuleFolder() });
}

LRESULT CTravikWnd::OnUpdateChecked(WPARAM differing, LPARAM)
{
    m_log.Line("update check " + std::to_string(differing));
    if (differing == 0)
        return 0;
    // A silent update asks nobody; the others wait for the user.
    if (m_settings.UpdateMode() == 3)
        OfferUpdate();
    else
        m_update.ShowWindow(SW_SHOW);
    return 0;
}

void CTravikWnd::OnUpdateButton()
{
    // Hidden first; only a later update-check result could show it again.
    m_update.ShowWindow(SW_HIDE);
    OfferUpdate();
}

void CTravikWnd::OfferUpdate()
{
    const int mode = m_settings.UpdateMode();
    const bool started = m_updates->OfferUpdate(m_settings.ModuleFolder(), mode, m_settings.UpdateBaseUrl());
    m_log.Line((started ? "update offered " : "update not offered ") + std::to_string(mode));
}

// The panels go before the window they live in; the libraries stay
// loaded until the program ends.
void CTravikWnd::OnClose()
{
    // Logged when HostUpdateSide reports an exit request; the teardown is the same either way.
    if (m_updates && m_updates->ExitRequested())
        m_log.Line("exit requested");
    if (const BrannockExports* brannock = m_panels.Brannock())
        brannock->DestroyBrannockWnd();
    if (const WendlowExports* wendlow = m_panels.Wendlow())
        wendlow->DestroyWendlow();
    // Clearing the handles makes Mover() return null and stops OnSize from placing the tool panel
    // while the window is destroyed.
    m_brannockPanel = nullptr;
    m_wendlowPanel = nullptr;
    DestroyWindow();
}

void CTravikWnd::OnDestroy()
{
    Default();
    // Posts the WM_QUIT that ends CTravikApp::Run's loop.
    PostQuitMessage(0);
}

LRESULT CTravikWnd::OnBrannockNotice(WPARAM code, LPARAM value)
{
    // Only read for the two list notices, where it points at text valid during this call alone.
    const char* text = reinterpret_cast<const char*>(value);
    switch (code) {
    case NotifyShowToolDetails: // its page in the browser panel
        m_log.Line("brannock 0 " + Number(value));
        // Needs a shown browser panel; without one the notice is only logged.
        if (const WendlowExports* wendlow = m_panels.Wendlow(); wendlow != nullptr && m_wendlowPanel != nullptr) {
            wendlow->NavigateToolIntroductionWeb(static_cast<int>(value), m_settings.ToolPageUrl(), 0);
            ShowBrowserPanel();
        }
        break;
    case NotifyOpenServerTools: // the browser panel
        m_log.Line("brannock 1 " + Number(value));
        ShowBrowserPanel();
        break;
    case NotifyUserTools:
    case NotifyUpgradeList: // valid only during this call
        m_log.Line("brannock " + std::to_string(code) + " " + HostLog::Escaped(text));
        break;
    case NotifyPendingUpgradeCount: { // in the caption
        m_log.Line("brannock 4 " + Number(value));
        CString format;
        CString caption;
        format.LoadString(2);
        // String resource 2 is a format that takes the pending count as an int.
        caption.Format(format, static_cast<int>(value));
        SetWindowText(caption);
        break;
    }
    case NotifyMinimizeHost:
        m_log.Line("brannock 5 " + Number(value));
        ShowWindow(SW_MINIMIZE);
        break;
    case NotifyDialogOpened: // in front
        m_log.Line("brannock 7 " + HandleText(reinterpret_cast<HWND>(value)));
        ::SetForegroundWindow(reinterpret_cast<HWND>(value));
        break;
    default:
        m_log.Line("brannock " + std::to_string(code) + " " + Number(value) + " unknown");
        break;
    }
    return 0;
}

LRESULT CTravikWnd::OnWendlowNotice(WPARAM code, LPARAM value)
{
    switch (code) {
    case NotifyProjectLink:
    case NotifyOnlineLink:
    case NotifyPindrelProjectLink:
        m_log.Line("wendlow " + std::to_string(code) + " " + Number(value));
        // All three link kinds install and run the tool whose id is value, through the tool panel
        // in recommendation mode; nothing happens without the tool panel.
        InstallAndRun(static_cast<int>(value));
        return 0;
    case NotifyCommendLink:
        m_log.Line("wendlow 3 " + Number(value));
        // Restores the main window from minimised and brings it to the front.
        ShowWindow(SW_RESTORE);
        ::SetForegroundWindow(m_hWnd);
        return 0;
    case NotifyPanelClosed:
        m_log.Line("wendlow 4 " + Number(value));
        return 0;
    case NotifyGetToolState: {
        const BrannockExports* brannock = m_panels.Brannock();
        // The state goes back as the message result, so the sender reads it from its send call; 0
        // is returned when the tool panel is not loaded.
        const int state = brannock != nullptr ? brannock->GetToolStateForWendlow(static_cast<int>(value)) : 0;
        m_log.Line("wendlow 6 " + Number(value) + " " + std::to_string(state));
        return state;
    }
    default:
        m_log.Line("wendlow " + std::to_string(code) + " " + Number(value) + " unknown");
        return 0;
    }
}
