/*
 * Update dialog for one group's upgradable tools. OnInitDialog applies the skin, then FillTree
 * sets the button caption, lays out the tree, adds each tool ticked and ticks select-all. Forced
 * upgrades are protected in two places: select-all skips them, and a click on their check box
 * unticks them just before the tree toggles them back. OnUpdate fills the upgrade list before
 * posting the panel's message, so the panel finds the ids when it handles the message.
 */
#include "toolpanel/dialogs/ToolUpgradeDlg.h"

#include "platform/framework/dialogs/DataExchange.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/dialogs/PanelDialogOwner.h"
#include "toolpanel/dialogs/PromptDialogSkin.h"
#include "toolpanel/dialogs/SelectedToolLists.h"
#include "toolpanel/dialogs/ToolCheckTree.h"
#include "toolpanel/dialogs/TransparentControls.h"

namespace {

constexpr UINT kTitleText = 19;
constexpr UINT kUpdateText = 20;
// A click at this x or left of it is on an item's check box.
constexpr int kCheckBoxRight = 15;

} // namespace

BEGIN_MESSAGE_MAP(CToolUpgradeDlg, CSkinDialog)
ON_BN_CLICKED(CToolUpgradeDlg::SelectAllId, &CToolUpgradeDlg::OnSelectAll)
ON_BN_CLICKED(CToolUpgradeDlg::UpdateButtonId, &CToolUpgradeDlg::OnUpdate)
ON_BN_CLICKED(CToolUpgradeDlg::CloseButtonId, &CToolUpgradeDlg::OnClose)
ON_NOTIFY(NM_CLICK, CToolUpgradeDlg::TreeId, &CToolUpgradeDlg::OnTreeClick)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CToolUpgradeDlg::CToolUpgradeDlg(toolpanel::PanelDialogOwner& owner, int group, CWnd* parent)
    : CSkinDialog(TemplateId, parent)
    , m_owner(owner)
    , m_group(group)
{
    toolpanel::SetUpPromptDialog(*this, kTitleText, owner.PromptCaptionHeight());
}

void CToolUpgradeDlg::DoDataExchange(CDataExchange* exchange)
{
    CSkinDialog::DoDataExchange(exchange);
    DDX_Control(exchange, UpdateButtonId, m_updateButton);
    DDX_Control(exchange, CloseButtonId, m_closeButton);
    DDX_Control(exchange, TreeId, m_tree);
    DDX_Check(exchange, SelectAllId, m_selectAll);
}

BOOL CToolUpgradeDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_owner.NotifyDialogOpened(m_hWnd);
    ApplySkin();
    FillTree();
    return TRUE;
}

void CToolUpgradeDlg::ApplySkin()
{
    toolpanel::PromptSkin skin;
    skin.captionHeight = m_owner.PromptCaptionHeight();
    skin.moduleFolder = m_owner.Catalogue().ModuleFolder();
    toolpanel::ApplyPromptSkin(*this, skin, m_closeButton, { &m_updateButton });
}

void CToolUpgradeDlg::FillTree()
{
    toolpanel::SetPromptButtonCaption(m_updateButton, toolpanel::ModuleText(kUpdateText));
    toolpanel::LayoutToolTree(*this, { m_tree, m_updateButton, m_closeButton, SelectAllId });
    // Only tools of this dialog's group with a forced or optional upgrade are listed, and every
    // one starts ticked.
    for (const auto& [id, tool] : m_owner.Catalogue().Snapshot()) {
        const bool upgradable =
            tool.UpgradeKind == toolpanel::UpgradeKind::Forced || tool.UpgradeKind == toolpanel::UpgradeKind::Optional;
        if (tool.Group == m_group && upgradable)
            toolpanel::AppendToolItem(m_tree, tool.ToolName, id, TRUE);
    }
    // The select-all box starts ticked to match the all-ticked tree; UpdateData(FALSE) pushes that
    // value into the control.
    m_selectAll = 1;
    UpdateData(FALSE);
}

bool CToolUpgradeDlg::IsForced(int32_t toolId) const
{
    return m_owner.Catalogue().GetToolUpgradeKind(toolId) == toolpanel::UpgradeKind::Forced;
}

void CToolUpgradeDlg::OnSelectAll()
{
    // Reads the box's new state into m_selectAll before applying it to the items.
    UpdateData(TRUE);
    toolpanel::ForEachToolItem(m_tree, [&](HTREEITEM item, int32_t toolId) {
        // Forced items keep their tick, so unticking select-all clears only the optional upgrades.
        if (!IsForced(toolId))
            m_tree.SetCheck(item, m_selectAll);
    });
}

// The tree toggles a check box after this answer: a forced upgrade is
// unticked first so that it ends ticked.
void CToolUpgradeDlg::OnTreeClick(NMHDR*, LRESULT* result)
{
    CPoint point;
    if (HTREEITEM item = toolpanel::ToolItemUnderCursor(m_tree, point)) {
        const auto toolId = static_cast<int32_t>(static_cast<uint32_t>(m_tree.GetItemData(item)));
        // Only a click at x 15 or less, on the check box, of a forced item is changed. At x 10 the
        // item is set unticked and the tree's own toggle ticks it again. A click at x 40 only
        // selects the item.
        if (point.x <= kCheckBoxRight && IsForced(toolId))
            m_tree.SetCheck(item, FALSE);
        m_tree.SelectItem(item);
    }
    *result = 0;
}

void CToolUpgradeDlg::OnUpdate()
{
    UpdateData(TRUE);
    // If nothing is ticked, the list is replaced with an empty one. The list is filled before the
    // message is posted because the panel reads it on receipt.
    toolpanel::UpgradeList().Replace(toolpanel::TickedToolIds(m_tree));
    ::PostMessage(m_owner.PanelWindow(), WM_TOOL_UPGRADE_SELECTED, 0, 0);
    // PostMessage does not wait, so the dialog closes while the panel works.
    OnOK();
}

void CToolUpgradeDlg::OnClose()
{
    OnCancel();
}

HBRUSH CToolUpgradeDlg::OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor)
{
    // Makes the statics and the select-all check box draw over the skin.
    return toolpanel::TransparentCtlColor(dc, ctlColor, CSkinDialog::OnCtlColor(dc, window, ctlColor));
}

void CToolUpgradeDlg::RefreshButtonBackground(CDC* dc)
{
    // The button is skipped until it has a window.
    if (m_updateButton.GetSafeHwnd())
        m_updateButton.SetParentBackground(dc);
}
