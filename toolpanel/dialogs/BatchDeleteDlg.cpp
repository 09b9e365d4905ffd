/*
 * Shows the catalogue's tools of one group as a tree with check boxes and hands the ticked ids to
 * the panel for deletion. The constructor adds the caption before the window exists, and
 * OnInitDialog then sizes the window, skins it and fills the tree. Select-all copies its own check
 * box into every item. Delete stores the ticked ids in the shared delete list, posts
 * WM_TOOL_DELETE_SELECTED to the panel window and closes with OnOK; the deleting itself is left to
 * that message's handler.
 */
#include "toolpanel/dialogs/BatchDeleteDlg.h"

#include "platform/framework/dialogs/DataExchange.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/dialogs/PanelDialogOwner.h"
#include "toolpanel/dialogs/PromptDialogSkin.h"
#include "toolpanel/dialogs/SelectedToolLists.h"
#include "toolpanel/dialogs/ToolCheckTree.h"
#include "toolpanel/dialogs/TransparentControls.h"

namespace {

// String-table ids, loaded through ModuleText.
constexpr UINT kTitleText = 5;
constexpr UINT kDeleteText = 6;

} // namespace

BEGIN_MESSAGE_MAP(CBatchDeleteDlg, CSkinDialog)
ON_BN_CLICKED(CBatchDeleteDlg::SelectAllId, &CBatchDeleteDlg::OnSelectAll)
ON_BN_CLICKED(CBatchDeleteDlg::DeleteButtonId, &CBatchDeleteDlg::OnDelete)
ON_NOTIFY(NM_CLICK, CBatchDeleteDlg::TreeId, &CBatchDeleteDlg::OnTreeClick)
ON_WM_CTLCOLOR()
ON_BN_CLICKED(CBatchDeleteDlg::CloseButtonId, &CBatchDeleteDlg::OnClose)
END_MESSAGE_MAP()

CBatchDeleteDlg::CBatchDeleteDlg(toolpanel::PanelDialogOwner& owner, int group, CWnd* parent)
    : CSkinDialog(TemplateId, parent)
    , m_owner(owner)
    , m_group(group)
{
    // SetUpPromptDialog adds the title text, the caption height and the rounded corners.
    toolpanel::SetUpPromptDialog(*this, kTitleText, owner.PromptCaptionHeight());
}

void CBatchDeleteDlg::DoDataExchange(CDataExchange* exchange)
{
    CSkinDialog::DoDataExchange(exchange);
    DDX_Control(exchange, CloseButtonId, m_closeButton);
    DDX_Control(exchange, DeleteButtonId, m_deleteButton);
    DDX_Control(exchange, TreeId, m_tree);
    DDX_Check(exchange, SelectAllId, m_selectAll);
}

BOOL CBatchDeleteDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_owner.NotifyDialogOpened(m_hWnd);
    // A fixed 280 by 300 size; SWP_NOMOVE keeps the position the dialog was created at.
    SetWindowPos(nullptr, 0, 0, 280, 300, SWP_NOMOVE | SWP_NOZORDER);
    // FALSE skips the Invalidate, which ApplySkin does only on request.
    ApplySkin(FALSE);
    FillTree();
    return TRUE;
}

void CBatchDeleteDlg::ApplySkin(BOOL repaint)
{
    toolpanel::PromptSkin skin;
    skin.captionHeight = m_owner.PromptCaptionHeight();
    skin.moduleFolder = m_owner.Catalogue().ModuleFolder();
    toolpanel::ApplyPromptSkin(*this, skin, m_closeButton, { &m_deleteButton });
    if (repaint)
        Invalidate(TRUE);
}

void CBatchDeleteDlg::FillTree()
{
    toolpanel::SetPromptButtonCaption(m_deleteButton, toolpanel::ModuleText(kDeleteText));
    toolpanel::LayoutToolTree(*this, { m_tree, m_deleteButton, m_closeButton, SelectAllId });
    // Only tools whose Group equals m_group are listed, in the snapshot's order, and each is added
    // unticked.
    for (const auto& [id, tool] : m_owner.Catalogue().Snapshot()) {
        if (tool.Group == m_group)
            toolpanel::AppendToolItem(m_tree, tool.ToolName, id, FALSE);
    }
}

void CBatchDeleteDlg::OnSelectAll()
{
    // Reads the check box into m_selectAll first; without it, the value from before the click
    // would be copied to the items.
    UpdateData(TRUE);
    toolpanel::ForEachToolItem(m_tree, [&](HTREEITEM item, int32_t) { m_tree.SetCheck(item, m_selectAll); });
}

void CBatchDeleteDlg::OnTreeClick(NMHDR*, LRESULT* result)
{
    CPoint point;
    // The item under the cursor becomes the selected one; a zero result lets the tree's default
    // click handling go on.
    if (HTREEITEM item = toolpanel::ToolItemUnderCursor(m_tree, point))
        m_tree.SelectItem(item);
    *result = 0;
}

void CBatchDeleteDlg::OnDelete()
{
    UpdateData(TRUE);
    // The list is filled before the post because the panel reads it only when the message arrives.
    // With nothing ticked, an empty list is posted all the same.
    toolpanel::DeleteList().Replace(toolpanel::TickedToolIds(m_tree));
    ::PostMessage(m_owner.PanelWindow(), WM_TOOL_DELETE_SELECTED, 0, 0);
    OnOK();
}

void CBatchDeleteDlg::OnClose()
{
    OnCancel();
}

HBRUSH CBatchDeleteDlg::OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor)
{
    return toolpanel::TransparentCtlColor(dc, ctlColor, CSkinDialog::OnCtlColor(dc, window, ctlColor));
}

void CBatchDeleteDlg::DrawOverlay(CDC* dc)
{
    // Buttons whose windows are not attached yet are skipped.
    for (CSkinButtonEx* button : { &m_closeButton, &m_deleteButton }) {
        if (button->GetSafeHwnd())
            button->SetParentBackground(dc);
    }
}
