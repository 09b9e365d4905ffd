// The panel's two context menus and their commands. Commands act on the
// tool id taken when the grid reported the click that opened the menu.

#include "toolpanel/panel/ToolPanelDlg.h"

#include "net/helpers/GlimmickBox.h"
#include "net/helpers/ShellLinks.h"
#include "net/helpers/SplitText.h"
#include "platform/files/FileApi.h"
#include "platform/framework/dialogs/CFileDialog.h"
#include "platform/framework/menus/CMenu.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/ProfileText.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/dialogs/BatchDeleteDlg.h"
#include "toolpanel/dialogs/ShareToolDlg.h"
#include "toolpanel/panel/BrannockApp.h"
#include "toolpanel/panel/BrannockExports.h"
#include "toolpanel/panel/PanelCommands.h"
#include "toolpanel/panel/PanelStrings.h"
#include "toolpanel/panel/ShortcutName.h"

#include <vector>

namespace {

// The kit's seven colours, in its order.
constexpr platform::window::MenuColours kMenuColours = { 0xF7F0E1, 0xFFFFFF, 0xFEB151, 0xFEB151, 0xA7875C, 0xFFFFFF,
    0xFFFFFF };

// The pieces of string 1 (the item menu) and string 4 (the list menu).
enum ItemMenuText { TextRename, TextDelete, TextBatchDelete, TextDeletePackage, TextUninstall, TextDetails, TextShare,
    TextShortcut };
// Like ItemMenuText, each value is the index of its piece in the '|'-split menu string, so
// reordering either enum changes which text an entry shows.
enum ListMenuText { TextAddTool, TextListBatchDelete };

// The menus' bitmaps.
constexpr UINT kShortcutBitmap = 12025;
constexpr UINT kAddBitmap = 12026;
constexpr UINT kBatchBitmap = 12027;
constexpr UINT kDeleteBitmap = 12028;
constexpr UINT kDetailsBitmap = 12029;
constexpr UINT kShareBitmap = 12030;

// The sizes of the panel's boxes.
struct BoxSize {
    int width;
    int height;
};
// The width and height that ShowBox passes to the box for each prompt.
constexpr BoxSize kConfirmDeleteBox = { 250, 135 };
constexpr BoxSize kRefusedDeleteBox = { 280, 135 };
constexpr BoxSize kPackageBox = { 305, 145 };
constexpr BoxSize kUninstallBox = { 260, 135 };
constexpr BoxSize kShortcutBox = { 305, 145 };
// The second button of a confirmation cancels.
constexpr int kCancelButton = 2;

std::vector<CString> MenuTexts(PanelString id)
{
    std::vector<CString> texts;
    SplitString(LoadPanelString(id), texts, "|");
    return texts;
}

// Empty when the string table has no such piece.
CString Piece(const std::vector<CString>& texts, size_t index)
{
    // An index past the end gives an empty CString, so a short string table entry leaves a blank
    // menu text instead of reading past the vector.
    return index < texts.size() ? texts[index] : CString();
}

} // namespace

// Returns what ShowGlimmickBox returns; the callers compare it with kCancelButton.
int CToolPanelDlg::ShowBox(PanelString text, int width, int height)
{
    return ShowGlimmickBox(Brannock().ModuleFolder(), LoadPanelString(text), width, height, m_hWnd);
}

void CToolPanelDlg::TrackMenu(CNewMenu& menu)
{
    menu.SetMenuColours(kMenuColours);
    POINT cursor {};
    ::GetCursorPos(&cursor);
    ::SetForegroundWindow(m_hWnd);
    menu.TrackPopupMenu(TPM_LEFTBUTTON, cursor.x, cursor.y, this);
}

// Id 0 means no item was hit. Negative ids are local programs, which get Rename but not Details,
// Share or Shortcut. The running position keeps entries contiguous: a positive id without
// ArchiveTool gets Delete 0, Batch 1, Details 2, Share 3, Shortcut 4.
void CToolPanelDlg::ShowItemMenu(int toolId)
{
    if (toolId == 0)
        return;
    toolpanel::ToolCatalogue& catalogue = Catalogue();
    const std::vector<CString> texts = MenuTexts(PanelString::ItemMenu);
    CNewMenu menu;
    menu.CreatePopupMenu();
    UINT position = 0;
    const bool local = toolId < 0;
    if (local)
        menu.InsertODMenu(position++, Piece(texts, TextRename), MF_BYPOSITION, ID_TOOL_RENAME, 0);
    if (catalogue.GetToolFlag(toolId) & toolpanel::ToolFlag::ArchiveTool) {
        const bool installed = catalogue.ToolExeExists(toolId);
        // A greyed entry gets command id 0, so choosing it dispatches no command.
        menu.InsertODMenu(position++, Piece(texts, TextUninstall), MF_BYPOSITION | (installed ? MF_ENABLED : MF_GRAYED),
            installed ? ID_TOOL_UNINSTALL : 0, 0);
        // Delete package is offered only while the decompression path exists on disk.
        const bool unpacker = toolpanel::PathExists(catalogue.GetToolDeCompressionPath(toolId));
        menu.InsertODMenu(position++, Piece(texts, TextDeletePackage), MF_BYPOSITION | (unpacker ? MF_ENABLED : MF_GRAYED),
            unpacker ? ID_TOOL_DELETE_PACKAGE : 0, 0);
    }
    menu.InsertODMenu(position++, Piece(texts, TextDelete), MF_BYPOSITION, ID_TOOL_DELETE, kDeleteBitmap);
    menu.InsertODMenu(position++, Piece(texts, TextBatchDelete), MF_BYPOSITION, ID_TOOL_BATCH_DELETE, kBatchBitmap);
    if (!local) {
        menu.InsertODMenu(position++, Piece(texts, TextDetails), MF_BYPOSITION, ID_TOOL_DETAILS, kDetailsBitmap);
        menu.InsertODMenu(position++, Piece(texts, TextShare), MF_BYPOSITION, ID_TOOL_SHARE, kShareBitmap);
        menu.InsertODMenu(position++, Piece(texts, TextShortcut), MF_BYPOSITION, ID_TOOL_SHORTCUT, kShortcutBitmap);
    }
    TrackMenu(menu);
}

void CToolPanelDlg::ShowListMenu()
{
    const std::vector<CString> texts = MenuTexts(PanelString::ListMenu);
    CNewMenu menu;
    menu.CreatePopupMenu();
    menu.InsertODMenu(0, Piece(texts, TextAddTool), MF_BYPOSITION, ID_LIST_ADD_TOOL, kAddBitmap);
    menu.InsertODMenu(1, Piece(texts, TextListBatchDelete), MF_BYPOSITION, ID_LIST_BATCH_DELETE, kBatchBitmap);
    TrackMenu(menu);
}

void CToolPanelDlg::OnRenameCommand()
{
    // Only local tools (negative ids) can be renamed, matching the item menu.
    if (m_currentToolId < 0)
        m_grid.BeginRename(m_currentToolId, 0, FALSE);
}

void CToolPanelDlg::OnDeleteCommand()
{
    const int toolId = m_currentToolId;
    if (toolId == 0)
        return;
    // The user confirms first; a running or downloading tool is refused only after that, with its
    // own box.
    if (ShowBox(PanelString::ConfirmDelete, kConfirmDeleteBox.width, kConfirmDeleteBox.height)
        == kCancelButton)
        return;
    const int32_t state = Catalogue().GetCatalogueToolState(toolId);
    if (state == toolpanel::ToolState::Running) {
        ShowBox(PanelString::RunningCannotDelete, kRefusedDeleteBox.width, kRefusedDeleteBox.height);
        return;
    }
    if (state == toolpanel::ToolState::Downloading) {
        ShowBox(PanelString::StopDownloadFirst, kRefusedDeleteBox.width, kRefusedDeleteBox.height);
        return;
    }
    // The item leaves the grid and its files are deleted; then the host is told the list that
    // SendListToHost builds from the catalogue.
    m_grid.RemoveItem(toolId, 0, FALSE);
    m_work->DeleteToolFiles(toolId);
    SendListToHost();
}

void CToolPanelDlg::OnDeletePackageCommand()
{
    const int toolId = m_currentToolId;
    if (ShowBox(PanelString::ConfirmDeletePackage, kPackageBox.width, kPackageBox.height) == kCancelButton)
        return;
    const CString package = Catalogue().GetToolDeCompressionPath(toolId);
    // An empty path is skipped, so DeleteFile is never called with it.
    if (!package.IsEmpty())
        ::DeleteFile(package);
}

void CToolPanelDlg::OnUninstallCommand()
{
    const int toolId = m_currentToolId;
    if (ShowBox(PanelString::ConfirmUninstall, kUninstallBox.width, kUninstallBox.height) == kCancelButton)
        return;
    m_work->StartUninstall(toolId);
}

void CToolPanelDlg::OnDetailsCommand()
{
    // The tool id travels as the notification's LPARAM.
    if (m_currentToolId != 0)
        Brannock().PostToHost(NotifyShowToolDetails, m_currentToolId);
}

void CToolPanelDlg::OnShortcutCommand()
{
    const int toolId = m_currentToolId;
    toolpanel::ToolCatalogue& catalogue = Catalogue();
    // A shortcut needs the tool's exe on disk. Archive tools get the not-installed box, and others
    // get the not-downloaded box.
    if (!catalogue.ToolExeExists(toolId)) {
        const bool archive = (catalogue.GetToolFlag(toolId) & toolpanel::ToolFlag::ArchiveTool) != 0;
        ShowBox(archive ? PanelString::NotInstalled : PanelString::NotDownloaded, kShortcutBox.width,
            kShortcutBox.height);
        return;
    }
    CString arguments;
    // This is the form RunShortcutStart looks for on the command line. For tool 57 it gives
    // "ToolShortcutStart:57|", and the low 16 bits of the number are taken as the id there.
    arguments.Format("ToolShortcutStart:%d|", toolId);
    // The shortcut runs drell.exe from the module folder, with the start argument, and is given
    // the tool's exe path as its last argument.
    CreateDesktopShortcut(DesktopShortcutName(catalogue.GetToolName(toolId)), Brannock().ModuleFolder() + "drell.exe",
        arguments, catalogue.GetToolExePath(toolId));
}

void CToolPanelDlg::OnAddToolCommand()
{
    AddLocalToolByDialog();
}

void CToolPanelDlg::OnBatchDeleteCommand()
{
    // The batch delete dialog works on the panel's current group.
    CBatchDeleteDlg dialog(*this, m_group, nullptr);
    dialog.DoModal();
}

void CToolPanelDlg::OnShareCommand()
{
    CShareToolDlg dialog(*this, m_currentToolId, nullptr);
    dialog.DoModal();
}

void CToolPanelDlg::AddLocalToolByDialog()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, LoadPanelString(PanelString::ProgramFilter), this);
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    // A path that no longer exists is dropped before the panel hears of it.
    if (::GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return;
    // SendMessage, not PostMessage: the WPARAM points into path's buffer, which is valid only
    // until this function returns.
    SendMessage(WM_TOOL_ADD_LOCAL_PATH, reinterpret_cast<WPARAM>(path.GetString()));
}
