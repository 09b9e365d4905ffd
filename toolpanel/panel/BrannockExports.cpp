// Brannock.dll's seventeen exported functions: the host's only way to
// drive the tool panel. Each runs in the library's own module state, on the
// host's user-interface thread.

#include "platform/framework/app/AfxModuleState.h"
#include "platform/framework/app/LibraryApplication.h"
#include "platform/window/core/Window.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/dialogs/CollectionSyncDlg.h"
#include "toolpanel/dialogs/ToolUpgradeDlg.h"
#include "toolpanel/panel/BrannockApp.h"
#include "toolpanel/panel/BrannockExports.h"
#include "toolpanel/panel/RuvivoduviImports.h"
#include "toolpanel/panel/ToolPanelDlg.h"

#include <type_traits>

// Gives each export C linkage, so its name is not mangled, and default visibility, so the host can
// find it by name.
#define BRANNOCK_EXPORT extern "C" __attribute__((visibility("default")))

// Declares CBrannockApp as the library's application object. Brannock() below reaches it, and its
// m_panel is the single panel that every export shares.
TRAVIK_LIBRARY_APPLICATION(CBrannockApp)

namespace {

// Returns the panel only while its window still exists. A pointer whose window is gone counts as
// no panel, so callers return their failure value instead of using it.
CToolPanelDlg* ExistingPanel()
{
    CToolPanelDlg* panel = Brannock().m_panel;
    return panel != nullptr && ::IsWindow(panel->GetSafeHwnd()) ? panel : nullptr;
}

// Only the low 16 bits of an id cross this boundary.
int32_t MaskedToolId(int toolId)
{
    // Example: 70000 (0x11170) becomes 4464 (0x1170), and -1 becomes 65535.
    return toolId & 0xFFFF;
}

} // namespace

// Declared ahead because ShowBrannockWnd sizes a newly made panel with it.
BRANNOCK_EXPORT BOOL SetBrannockWndPos(HWND parent, int bottomReserve);

// Makes the panel on the first call and returns its handle. Later calls return the same handle
// whatever parent they pass. Returns 0 when there is no panel and the parent is null, or when
// creation fails.
BRANNOCK_EXPORT int ShowBrannockWnd(HWND parent)
{
    // Switches to this library's module state for the whole call, so resources and the application
    // object resolve to Brannock rather than the host. Every export begins this way.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CBrannockApp& library = Brannock();
    if (library.m_panel == nullptr) {
        if (parent == nullptr)
            return 0;
        auto panel = std::make_unique<CToolPanelDlg>();
        // The pointer is set before CreatePanel. On failure it is cleared, and the unique_ptr then
        // deletes the dialog, so m_panel is never left pointing at a freed object.
        library.m_panel = panel.get();
        if (!panel->CreatePanel(CWnd::FromHandle(parent))) {
            library.m_panel = nullptr;
            return 0;
        }
        // From here m_panel owns the dialog, and DestroyBrannockWnd deletes it.
        panel.release();
        library.m_panel->ShowWindow(SW_SHOW);
        // Fits the new panel into the parent, using the Pindrel height as the bottom reserve.
        SetBrannockWndPos(parent, g_iPindrelHeight);
    }
    // The handle is turned into an integer and narrowed to int for the export's return type.
    return static_cast<int>(HandleValue(library.m_panel->GetSafeHwnd()));
}

// Places the panel inside the parent's client area, less the side borders, the top bar, the bottom
// bar and the caller's reserve. Example: a client of 800×600 with border 2, top 30, bottom 20 and
// reserve 40 puts the panel at (2,30) with size 796×510.
BRANNOCK_EXPORT BOOL SetBrannockWndPos(HWND parent, int bottomReserve)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CToolPanelDlg* panel = ExistingPanel();
    if (panel == nullptr)
        return FALSE;
    RECT client {};
    ::GetClientRect(parent, &client);
    const int width = client.right - client.left - 2 * g_iCorvaleBorderWidth;
    const int height = client.bottom - client.top - g_iCorvaleBottomHeight - g_iCorvaleTopHeight - bottomReserve;
    // SWP_NOZORDER keeps the stacking order, and SWP_NOACTIVATE leaves the focus with the host.
    panel->SetWindowPos(nullptr, g_iCorvaleBorderWidth, g_iCorvaleTopHeight, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
    return TRUE;
}

// Returns FALSE without a live panel. The panel's DestroyWindow stops its workers before the
// window goes. The object is then deleted and the pointer cleared, so a later ShowBrannockWnd
// builds a new panel.
BRANNOCK_EXPORT BOOL DestroyBrannockWnd()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CBrannockApp& library = Brannock();
    if (ExistingPanel() == nullptr)
        return FALSE;
    library.m_panel->DestroyWindow();
    delete library.m_panel;
    library.m_panel = nullptr;
    return TRUE;
}

BRANNOCK_EXPORT BOOL ReLoadBrannockItems()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CToolPanelDlg* panel = ExistingPanel();
    // Returns whatever the panel's start call reports, or FALSE when there is no live panel.
    return panel != nullptr ? panel->StartReload() : FALSE;
}

BRANNOCK_EXPORT BOOL LoadAllBrannockItemsAndDoOther()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CToolPanelDlg* panel = ExistingPanel();
    return panel != nullptr ? panel->StartLoadAll() : FALSE;
}

// No result reaches the host, and nothing happens without a live panel.
BRANNOCK_EXPORT void DownloadSpecifiedTool(int toolId, int installMode)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CToolPanelDlg* panel = ExistingPanel())
        panel->StartInstall(MaskedToolId(toolId), installMode);
}

BRANNOCK_EXPORT void DownloadAndRunSpecifiedTool(int toolId, int installMode)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CToolPanelDlg* panel = ExistingPanel())
        panel->StartInstallAndRun(MaskedToolId(toolId), installMode);
}

BRANNOCK_EXPORT BOOL CheckCommonToolsIsRunning(int toolId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Reads the catalogue held by the application object, so it answers even when no panel exists.
    // Returns TRUE only for ToolState::Running.
    return Brannock().Catalogue().GetCatalogueToolState(toolId) == toolpanel::ToolState::Running ? TRUE : FALSE;
}

BRANNOCK_EXPORT void SetBrannockToMainWndAndMsg(HWND host, UINT message)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Records the window and message that host notifications go to. The notification codes travel
    // in wParam.
    Brannock().SetHost(host, message);
}

BRANNOCK_EXPORT void DomodalToolUpgradeDlg()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CBrannockApp& library = Brannock();
    // exchange returns the previous flag, so a call made while the dialog is already running
    // returns at once. DoModal runs a nested message loop, which is how the host can call in
    // again. The flag is cleared only after the dialog closes.
    if (library.m_upgradeDialogBusy.exchange(true))
        return;
    // The host opens it after the panel announced the upgrades; without a
    // panel nothing could install them.
    if (library.m_panel) {
        CToolUpgradeDlg dialog(*library.m_panel, 0, nullptr);
        dialog.DoModal();
    }
    library.m_upgradeDialogBusy.store(false);
}

BRANNOCK_EXPORT void DownloadToolID()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CToolPanelDlg* panel = Brannock().m_panel) {
        // The panel serves as both the owner of the sync and the dialog's parent window.
        CCollectionSyncDlg dialog(*panel, CCollectionSyncDlg::Download, panel);
        dialog.DoModal();
    }
}

BRANNOCK_EXPORT void UploadToolID()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CToolPanelDlg* panel = Brannock().m_panel) {
        CCollectionSyncDlg dialog(*panel, CCollectionSyncDlg::Upload, panel);
        dialog.DoModal();
    }
}

BRANNOCK_EXPORT void GetUserInstallGamesFromPindrel(const char* installedGames)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // A null text is stored as an empty string. Building the CString copies the host's text.
    Brannock().SetInstalledGames(CString(installedGames != nullptr ? installedGames : ""));
}

BRANNOCK_EXPORT void GetCurrentUserInfoForBrannock(const char* userFileName, const char* password, int value)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Null pointers become empty strings, and the integer is passed through as it is.
    Brannock().SetUser({ CString(userFileName != nullptr ? userFileName : ""), CString(password != nullptr ? password : ""),
        value });
}

BRANNOCK_EXPORT int GetToolStateForWendlow(int toolId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Returns the raw ToolState as an int: the same state that CheckCommonToolsIsRunning compares
    // with Running.
    return Brannock().Catalogue().GetCatalogueToolState(toolId);
}

BRANNOCK_EXPORT void SwitchSkinPaintForBrannock()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Reads the skin setting again and repaints the panel.
    if (CToolPanelDlg* panel = ExistingPanel())
        panel->ApplySkinColors(TRUE);
}

BRANNOCK_EXPORT BOOL DllPreTranslateMessageForBrannock(MSG* message)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (message == nullptr)
        return FALSE;
    // Lets the library see the host's messages before they are dispatched. TRUE means the library
    // handled the message. A null MSG is refused with FALSE.
    return Brannock().PreTranslateMessage(message);
}

// The host finds the exports by name and calls them through these types.
static_assert(std::is_same_v<decltype(&ShowBrannockWnd), brannock::ShowBrannockWndProc>);
// Each check stops the build if an export's signature no longer matches its pointer type exactly,
// in both return and parameter types.
static_assert(std::is_same_v<decltype(&SetBrannockWndPos), brannock::SetBrannockWndPosProc>);
static_assert(std::is_same_v<decltype(&DestroyBrannockWnd), brannock::DestroyBrannockWndProc>);
static_assert(std::is_same_v<decltype(&ReLoadBrannockItems), brannock::ReLoadBrannockItemsProc>);
static_assert(std::is_same_v<decltype(&LoadAllBrannockItemsAndDoOther), brannock::LoadAllBrannockItemsAndDoOtherProc>);
static_assert(std::is_same_v<decltype(&DownloadSpecifiedTool), brannock::DownloadSpecifiedToolProc>);
static_assert(std::is_same_v<decltype(&DownloadAndRunSpecifiedTool), brannock::DownloadAndRunSpecifiedToolProc>);
static_assert(std::is_same_v<decltype(&CheckCommonToolsIsRunning), brannock::CheckCommonToolsIsRunningProc>);
static_assert(std::is_same_v<decltype(&SetBrannockToMainWndAndMsg), brannock::SetBrannockToMainWndAndMsgProc>);
static_assert(std::is_same_v<decltype(&DomodalToolUpgradeDlg), brannock::DomodalToolUpgradeDlgProc>);
static_assert(std::is_same_v<decltype(&DownloadToolID), brannock::DownloadToolIDProc>);
static_assert(std::is_same_v<decltype(&UploadToolID), brannock::UploadToolIDProc>);
static_assert(std::is_same_v<decltype(&GetUserInstallGamesFromPindrel), brannock::GetUserInstallGamesFromPindrelProc>);
static_assert(std::is_same_v<decltype(&GetCurrentUserInfoForBrannock), brannock::GetCurrentUserInfoForBrannockProc>);
static_assert(std::is_same_v<decltype(&GetToolStateForWendlow), brannock::GetToolStateForWendlowProc>);
static_assert(std::is_same_v<decltype(&SwitchSkinPaintForBrannock), brannock::SwitchSkinPaintForBrannockProc>);
static_assert(std::is_same_v<decltype(&DllPreTranslateMessageForBrannock), brannock::DllPreTranslateMessageForBrannockProc>);
