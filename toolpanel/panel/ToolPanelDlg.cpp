/*
 * Implements the tool panel's handlers, which turn grid notifications, menu commands and worker
 * messages into changes to the catalogue and the grid. OnInitDialog builds the ToolWork with the
 * panel window and the message ids that workers report on. It also creates the grid and hint, may
 * start the first load, and arms the one-shot upgrade-list timer. Workers post WM_TOOL_* messages
 * back, and the handlers apply them on the user-interface thread. DestroyWindow stops every worker
 * before the grid and the window go. Settings come from Ruvivoduvi's exports, the environment and
 * ini files in the module folder.
 */
#include "toolpanel/panel/ToolPanelDlg.h"

#include "net/download/HttpDownload.h"
#include "net/helpers/EnvironmentSetting.h"
#include "platform/files/ProfileApi.h"
#include "platform/framework/menus/CMenu.h"
#include "platform/window/input/Input.h"
#include "toolpanel/ProfileText.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/UserCollection.h"
#include "toolpanel/panel/BrannockApp.h"
#include "toolpanel/dialogs/SelectedToolLists.h"
#include "toolpanel/panel/BrannockExports.h"
#include "toolpanel/panel/PanelCommands.h"
#include "toolpanel/panel/RuvivoduviImports.h"
#include "toolpanel/PanelMessages.h"

namespace {

// The tools web site whose pages the share dialog names (a setting:
// TRAVIK_TOOLS_SITE_HOST replaces it).
constexpr char kBuiltInToolsSiteHost[] = "127.0.0.1";

// The user-list services' key part (a setting: the environment's
// TRAVIK_USER_LIST_KEY_PART replaces it).
constexpr char kBuiltInUserListKeyPart[] = "BrannockUserLst";

// The hint's top edge in the grid.
constexpr int kHintTop = 220;

// The grid's background for a skin whose colour file is present.
struct SkinBackground {
    int skinIndex;
    COLORREF colour;
};
// Searched by skin index in ApplySkinColors. An index that is not listed leaves the grid's
// background as it was.
constexpr SkinBackground kSkinBackgrounds[] = {
    { 0, 0xFCF6EF },
    { 1, 0xFDF0F9 },
    { 2, 0xF7FFF6 },
    { 3, 0xEFF3F6 },
};
// Used when the skin's colour file is missing.
constexpr COLORREF kDefaultBackground = 0xFCF6EF;

} // namespace

// The WM_TOOL_* entries come from workers and the grid, and the ID_* entries from the context
// menus. Both batch-delete ids lead to the same handler.
BEGIN_MESSAGE_MAP(CToolPanelDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_TOOL_DELETE_SELECTED, &CToolPanelDlg::OnDeleteSelected)
    ON_MESSAGE(WM_TOOL_UPGRADE_SELECTED, &CToolPanelDlg::OnUpgradeSelected)
    ON_MESSAGE(WM_TOOL_DOWNLOAD_PROGRESS, &CToolPanelDlg::OnDownloadProgress)
    ON_MESSAGE(WM_TOOL_REMOVE_ITEM, &CToolPanelDlg::OnRemoveItem)
    ON_MESSAGE(WM_TOOL_HINT_LINK, &CToolPanelDlg::OnHintLink)
    ON_MESSAGE(WM_TOOL_ADD_ITEM, &CToolPanelDlg::OnAddItem)
    ON_MESSAGE(WM_TOOL_ITEM_STATE, &CToolPanelDlg::OnItemState)
    ON_MESSAGE(WM_TOOL_ITEM_PAUSED, &CToolPanelDlg::OnItemPaused)
    ON_MESSAGE(WM_TOOL_GRID_NOTIFY, &CToolPanelDlg::OnGridNotify)
    ON_MESSAGE(WM_TOOL_ADD_LOCAL_PATH, &CToolPanelDlg::OnAddLocalPath)
    ON_MESSAGE(WM_TOOL_RENAME_ITEM, &CToolPanelDlg::OnRenameItem)
    ON_MESSAGE(WM_TOOL_SHOW_HINT, &CToolPanelDlg::OnShowHint)
    ON_MESSAGE(WM_TOOL_LIST_TEXT_SEEN, &CToolPanelDlg::OnListTextSeen)
    ON_COMMAND(ID_TOOL_RENAME, &CToolPanelDlg::OnRenameCommand)
    ON_COMMAND(ID_TOOL_DELETE, &CToolPanelDlg::OnDeleteCommand)
    ON_COMMAND(ID_TOOL_DELETE_PACKAGE, &CToolPanelDlg::OnDeletePackageCommand)
    ON_COMMAND(ID_TOOL_UNINSTALL, &CToolPanelDlg::OnUninstallCommand)
    ON_COMMAND(ID_TOOL_DETAILS, &CToolPanelDlg::OnDetailsCommand)
    ON_COMMAND(ID_TOOL_SHORTCUT, &CToolPanelDlg::OnShortcutCommand)
    ON_COMMAND(ID_LIST_ADD_TOOL, &CToolPanelDlg::OnAddToolCommand)
    ON_COMMAND(ID_TOOL_BATCH_DELETE, &CToolPanelDlg::OnBatchDeleteCommand)
    ON_COMMAND(ID_LIST_BATCH_DELETE, &CToolPanelDlg::OnBatchDeleteCommand)
    ON_COMMAND(ID_TOOL_SHARE, &CToolPanelDlg::OnShareCommand)
END_MESSAGE_MAP()

CToolPanelDlg::CToolPanelDlg()
    : CDialog(TemplateId)
{
}

CToolPanelDlg::~CToolPanelDlg() = default;

BOOL CToolPanelDlg::CreatePanel(CWnd* parent)
{
    m_pParentWnd = parent;
    // Create sends WM_INITDIALOG, so OnInitDialog has already run by the time this returns.
    return Create(TemplateId, parent);
}

BOOL CToolPanelDlg::DestroyWindow()
{
    // Workers post to the panel and send it progress; they end before the
    // window does, and the waits serve what they send meanwhile. The tool
    // work stops first: a load worker may be inside one of its installs.
    m_workers.Stop([this] {
        // m_work is null if the window is destroyed before OnInitDialog has made it.
        if (m_work != nullptr)
            m_work->Stop();
    });
    if (m_grid.GetSafeHwnd() != nullptr)
        m_grid.DestroyWindow();
    return CDialog::DestroyWindow();
}

toolpanel::ToolCatalogue& CToolPanelDlg::Catalogue()
{
    return Brannock().Catalogue();
}

void CToolPanelDlg::NotifyDialogOpened(HWND dialog)
{
    // Posted, so the host handles it later. The handle is passed as an integer in lParam.
    Brannock().PostToHost(::NotifyDialogOpened, static_cast<LPARAM>(HandleValue(dialog)));
}

int CToolPanelDlg::PromptCaptionHeight() const
{
    return g_iPromptDlgTitleHeight;
}

CString CToolPanelDlg::ToolsSiteHost() const
{
    // The environment variable wins over the built-in host.
    return SettingFromEnvironment("TRAVIK_TOOLS_SITE_HOST", kBuiltInToolsSiteHost);
}

toolpanel::UserListAccount CToolPanelDlg::Account() const
{
    const BrannockUser user = Brannock().User();
    return { user.fileName, user.password };
}

toolpanel::UserListService CToolPanelDlg::Service() const
{
    const CString host = CString("http://") + g_szDomainNameSoft;
    return { host + g_szUserUploadUrl, host + g_szUserDownloadUrl,
        SettingFromEnvironment("TRAVIK_USER_LIST_KEY_PART", kBuiltInUserListKeyPart) };
}

void CToolPanelDlg::ClearList()
{
    Catalogue().ClearCatalogue();
    m_grid.RemoveAllItems();
}

void CToolPanelDlg::StartWorker(std::function<void()> work)
{
    m_workers.Start(std::move(work));
}

BOOL CToolPanelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // ToolWork gets the panel window and three message ids. Its progress, state and pause reports
    // come back as those messages and land in OnDownloadProgress, OnItemState and OnItemPaused.
    toolpanel::ToolWorkSetup setup;
    setup.catalogue = &Catalogue();
    setup.panel = m_hWnd;
    setup.progressMessage = WM_TOOL_DOWNLOAD_PROGRESS;
    setup.itemStateMessage = WM_TOOL_ITEM_STATE;
    setup.itemPausedMessage = WM_TOOL_ITEM_PAUSED;
    // The lambdas call Brannock() each time they run, so they use the host and user in force at
    // that moment, not at set-up.
    setup.notifyHost = [](WPARAM code, LPARAM value) { Brannock().PostToHost(code, value); };
    setup.userFileName = [] { return Brannock().UserFileName(); };
    setup.addresses = CBrannockApp::ServiceAddresses();
    setup.promptCaptionHeight = g_iPromptDlgTitleHeight;
    m_work = std::make_unique<toolpanel::ToolWork>(std::move(setup));
    CNewMenu::SetMenuDrawMode(8);
    // Creates the grid, so it must come before ApplySkinColors, which sets the grid's background.
    ReadAutoLogin();
    ApplySkinColors(FALSE);
    m_work->StartToolUseUpload();
    // A one-shot timer: OnTimer kills it when it first fires.
    SetTimer(UpgradeListTimer, UpgradeListDelayMs);
    return TRUE;
}

void CToolPanelDlg::ReadAutoLogin()
{
    CreateGrid();
    const CString loginFile = Brannock().ModuleFolder() + "Login.ini";
    // Example: AutoLogin=1 starts no load here. A missing file or key reads as 0, and the load
    // starts.
    if (::GetPrivateProfileInt("Login", "AutoLogin", 0, loginFile) == 0)
        StartLoadAll();
}

void CToolPanelDlg::CreateGrid()
{
    CRect client;
    GetClientRect(&client);
    m_grid.Create(WS_CHILD | WS_VISIBLE, client, this, GridId, TRUE);
    m_grid.SetScrollBarImage(12043, "PNG", 3, 8);
    m_grid.SetCellSize(66, 82);
    // The grid reports clicks, dropped paths, renames and hint visibility through these messages.
    // OnGridNotify, OnAddLocalPath, OnRenameItem and OnShowHint handle them.
    m_grid.SetNotifyMessages(WM_TOOL_GRID_NOTIFY, WM_TOOL_ADD_LOCAL_PATH, WM_TOOL_RENAME_ITEM, WM_TOOL_SHOW_HINT);
    m_grid.SetMarkImages(12033, 12034, 12035, 0, 12042, 0, "PNG");
    m_grid.SetCaptionColor(0xFFFFFFFF);
    m_grid.SetHandCursor(::LoadCursor(nullptr, IDC_HAND));
    m_grid.SetIconBox(3, 3, 60, 60);
    m_grid.SetItemBox(0, 0, 66, 66);
    m_grid.SetBackgroundImages(12018, 0, "PNG");
    // The hint is a child of the grid, so it sits over the items.
    m_hint = std::make_unique<CEmptyHintDlg>(*this, nullptr);
    m_hint->Create(HintTemplateId, &m_grid);
    m_hint->ShowWindow(SW_SHOW);
    CenterHint();
}

void CToolPanelDlg::CenterHint()
{
    if (m_hint == nullptr || m_hint->GetSafeHwnd() == nullptr)
        return;
    CRect grid;
    m_grid.GetClientRect(&grid);
    CRect hint;
    m_hint->GetWindowRect(&hint);
    // Centred horizontally at a fixed top. Example: a grid 400 wide and a hint 200 wide give
    // x=100, y=220.
    m_hint->MoveWindow((grid.Width() - hint.Width()) / 2, kHintTop, hint.Width(), hint.Height());
}

void CToolPanelDlg::ApplySkinColors(BOOL repaint)
{
    const CString& folder = Brannock().ModuleFolder();
    // The skin index comes from SetConfig.ini, with 0 as the default. The folder is joined without
    // a separator, so ModuleFolder must end with one.
    const int skinIndex = static_cast<int>(::GetPrivateProfileInt("SkinSet", "SkinIndex", 0, folder + "SetConfig.ini"));
    CString colourFile;
    // Example: index 2 gives "<folder>traviktools\Skin\Skin2\Color.ini".
    colourFile.Format("%straviktools\\Skin\\Skin%d\\Color.ini", folder.GetString(), skinIndex);
    if (!toolpanel::PathExists(colourFile)) {
        m_grid.SetBackgroundColor(kDefaultBackground);
    } else {
        for (const SkinBackground& skin : kSkinBackgrounds) {
            if (skin.skinIndex == skinIndex)
                m_grid.SetBackgroundColor(skin.colour);
        }
    }
    // OnInitDialog passes FALSE; the host's skin switch passes TRUE.
    if (repaint) {
        Invalidate();
        m_grid.UpdateScrollBar();
    }
}

BOOL CToolPanelDlg::PreTranslateMessage(MSG* message)
{
    // Swallows Esc before dialog processing, so it cannot reach OnCancel.
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CDialog::PreTranslateMessage(message);
}

// Empty because the base OnOK would end the dialog, and only the host closes the panel.
void CToolPanelDlg::OnOK()
{
}

// The dialog manager's Esc never reaches here (PreTranslateMessage keeps it),
// and nothing else may close the panel but the host.
void CToolPanelDlg::OnCancel()
{
}

void CToolPanelDlg::OnSize(UINT kind, int width, int height)
{
    Default();
    // OnSize can arrive during creation, before CreateGrid has run.
    if (m_grid.GetSafeHwnd() == nullptr)
        return;
    m_grid.MoveWindow(0, 0, width, height);
    CenterHint();
}

void CToolPanelDlg::OnTimer(UINT_PTR id)
{
    if (id == UpgradeListTimer) {
        KillTimer(UpgradeListTimer);
        CString text;
        // BuildUpgradeListText fills the text and returns the pending count, which ToolWork keeps.
        m_work->SetPendingUpgradeCount(Catalogue().BuildUpgradeListText(text));
        // The text always begins with the count, so the host hears of it
        // also when nothing is pending.
        if (!text.IsEmpty())
            Brannock().SendToHost(NotifyUpgradeList, reinterpret_cast<LPARAM>(text.GetString()));
    }
    // Default passes other timer ids on.
    Default();
}

LRESULT CToolPanelDlg::OnDeleteSelected(WPARAM, LPARAM)
{
    // The worker works on a copy: the dialog may fill the list again.
    std::vector<int32_t> ids = toolpanel::DeleteList().Copy();
    m_workers.Start([this, ids = std::move(ids)]() mutable { DeleteSelected(std::move(ids)); });
    return 0;
}

LRESULT CToolPanelDlg::OnUpgradeSelected(WPARAM, LPARAM)
{
    // Each selected id gets its own install in Panel mode. Iterating over a copy keeps the loop
    // independent of changes to the list.
    for (int32_t id : toolpanel::UpgradeList().Copy())
        m_work->StartInstall(id, toolpanel::InstallMode::Panel);
    return 0;
}

LRESULT CToolPanelDlg::OnDownloadProgress(WPARAM wParam, LPARAM lParam)
{
    const auto* notify = reinterpret_cast<const DownloadNotify*>(lParam);
    // Only wParam 2 carries a progress report. A total of 0 or less is dropped before the
    // division. Example: 512 of 2048 gives 25.
    if (wParam != 2 || notify == nullptr || notify->total <= 0)
        return 0;
    const int percent = static_cast<int>(static_cast<double>(notify->done) / notify->total * 100.0);
    m_grid.SetItemProgress(notify->id1, 0, percent, FALSE);
    return 0;
}

LRESULT CToolPanelDlg::OnRemoveItem(WPARAM wParam, LPARAM)
{
    m_grid.RemoveItem(static_cast<int>(wParam), 0, FALSE);
    return 0;
}

LRESULT CToolPanelDlg::OnHintLink(WPARAM wParam, LPARAM)
{
    // wParam 1 opens the add-local dialog and 2 asks the host for the server's tools. Other values
    // are ignored.
    if (wParam == 1)
        AddLocalToolByDialog();
    else if (wParam == 2)
        Brannock().PostToHost(NotifyOpenServerTools, 0);
    return 0;
}

LRESULT CToolPanelDlg::OnAddItem(WPARAM wParam, LPARAM lParam)
{
    // Items of a load that a newer one replaced would come twice.
    if (lParam != 0 && lParam != m_loadNumber.load())
        return 0;
    AddGridItem(static_cast<int>(wParam));
    return 0;
}

LRESULT CToolPanelDlg::OnItemState(WPARAM wParam, LPARAM lParam)
{
    const int toolId = static_cast<int>(lParam);
    // State 1 adds the tool at the front and tells the host the list. State 3 repaints the item.
    // States 0 and 2 move the item to the front, but only if its removal succeeded, so a tool not
    // in the grid is not added.
    switch (wParam) {
    case 1:
        AddItemAtFront(toolId);
        SendListToHost();
        break;
    case 3:
        m_grid.InvalidateItem(toolId, 0, FALSE);
        break;
    case 0:
    case 2:
        if (m_grid.RemoveItem(toolId, 0, FALSE))
            AddItemAtFront(toolId);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CToolPanelDlg::OnItemPaused(WPARAM wParam, LPARAM lParam)
{
    m_grid.SetItemPaused(wParam != 0 ? 1 : 0, static_cast<int>(lParam), 0, FALSE);
    return 0;
}

LRESULT CToolPanelDlg::OnGridNotify(WPARAM wParam, LPARAM lParam)
{
    // lParam packs the item index in its low word and the zone in its high word. Example:
    // 0x00020005 gives item 5, zone 2.
    m_currentItem = static_cast<int>(LOWORD(lParam));
    const int zone = static_cast<int>(HIWORD(lParam));
    m_currentToolId = m_grid.GetItemId(m_currentItem);
    if (wParam == GridNotifyRightClick) {
        if (zone == GridZoneItem)
            ShowItemMenu(m_currentToolId);
        else if (zone == GridZoneNone)
            ShowListMenu();
    } else if (wParam == GridNotifyReordered) {
        SaveOrder();
    } else if (wParam == GridNotifyClick) {
        m_grid.SetItemMarks(0, m_currentItem, 0, 1, TRUE);
        OpenItem(m_currentToolId, zone);
    }
    return 0;
}

LRESULT CToolPanelDlg::OnAddLocalPath(WPARAM wParam, LPARAM)
{
    const auto* text = reinterpret_cast<const char*>(wParam);
    if (text == nullptr)
        return 0;
    const CString path(text);
    // The name is the part after the last backslash. With no backslash, ReverseFind gives -1 and
    // the whole path is used. Example: "C:\Tools\x.exe" gives "x.exe".
    const CString name = path.Mid(path.ReverseFind('\\') + 1);
    const int32_t id = m_work->AddLocalToolFromPath(name, path);
    // 0 means the tool was not added.
    if (id == 0)
        return 0;
    AddGridItem(id);
    // The new item is the grid's last, so its position is the count minus one.
    Catalogue().SetToolGroupAndPosition(id, m_group, m_grid.GetItemCount() - 1);
    return 0;
}

LRESULT CToolPanelDlg::OnRenameItem(WPARAM wParam, LPARAM lParam)
{
    const int toolId = static_cast<int>(wParam);
    const auto* name = reinterpret_cast<const char*>(lParam);
    if (name == nullptr || !Catalogue().RenameTool(toolId, CString(name)))
        return 0;
    // The catalogue may have cleaned the name; the grid shows what is kept.
    m_grid.SetItemName(toolId, 0, Catalogue().GetToolName(toolId), FALSE);
    // The rename is written to the user's collection file.
    toolpanel::SaveUserCollection(Catalogue(), Brannock().UserFileName());
    return 0;
}

LRESULT CToolPanelDlg::OnShowHint(WPARAM wParam, LPARAM)
{
    if (m_hint == nullptr || m_hint->GetSafeHwnd() == nullptr)
        return 0;
    // wParam 1 shows the hint and any other value hides it. ShowWindow is called only when the
    // visibility actually changes.
    const BOOL show = wParam == 1;
    if (show != m_hint->IsWindowVisible())
        m_hint->ShowWindow(show ? SW_SHOW : SW_HIDE);
    return 0;
}

LRESULT CToolPanelDlg::OnListTextSeen(WPARAM, LPARAM)
{
    // Releases the text held for NotifyUserTools once this message arrives.
    Brannock().ReleaseListText();
    return 0;
}
