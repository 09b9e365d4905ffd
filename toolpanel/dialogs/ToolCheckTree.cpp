/*
 * Helpers for the check-box tree used by the tool dialogs. AppendToolItem stores the tool id in
 * each item's data as its 32-bit pattern, and ForEachToolItem reads the same pattern back for
 * TickedToolIds and for callers. Only root items are walked.
 */
#include "toolpanel/dialogs/ToolCheckTree.h"

#include "platform/window/controls/CommonControls.h"
#include "platform/window/input/Input.h"
#include "toolpanel/dialogs/PromptDialogSkin.h"

namespace toolpanel {

namespace {

constexpr SHORT kRowHeight = 18;

} // namespace

void LayoutToolTree(CDialog& dialog, const ToolTreeControls& controls)
{
    const SIZE size = WindowSize(dialog);
    // In a 280×200 dialog the tree covers 276×139 from (2, 32), which leaves 29 pixels at the
    // bottom for the action button and the select-all box.
    controls.tree.SetWindowPos(nullptr, 2, 32, size.cx - 4, size.cy - 61, SWP_NOZORDER | SWP_SHOWWINDOW);
    PlaceCloseButton(dialog, controls.closeButton);
    const SIZE action = WindowSize(controls.actionButton);
    controls.actionButton.SetWindowPos(nullptr, size.cx - action.cx - 10, size.cy - action.cy - 5, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER);
    if (CWnd* selectAll = dialog.GetDlgItem(static_cast<int>(controls.selectAllId)))
        selectAll->SetWindowPos(nullptr, 12, size.cy - 21, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    controls.tree.ModifyStyle(0, TVS_CHECKBOXES);
    controls.tree.SetItemHeight(kRowHeight);
}

void AppendToolItem(CTreeCtrl& tree, const CString& name, int32_t toolId, BOOL ticked)
{
    HTREEITEM item = tree.InsertItem(name);
    if (!item)
        return;
    // The cast goes through uint32_t so that a negative id keeps its bits in DWORD_PTR and
    // converts back unchanged.
    tree.SetItemData(item, static_cast<DWORD_PTR>(static_cast<uint32_t>(toolId)));
    tree.SetCheck(item, ticked);
}

void ForEachToolItem(const CTreeCtrl& tree, const std::function<void(HTREEITEM item, int32_t toolId)>& visit)
{
    // Follows sibling links from the first root only, so child items are never visited.
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
        visit(item, static_cast<int32_t>(static_cast<uint32_t>(tree.GetItemData(item))));
}

std::vector<int32_t> TickedToolIds(const CTreeCtrl& tree)
{
    std::vector<int32_t> ids;
    ForEachToolItem(tree, [&](HTREEITEM item, int32_t toolId) {
        if (tree.GetCheck(item))
            ids.push_back(toolId);
    });
    return ids;
}

HTREEITEM ToolItemUnderCursor(const CTreeCtrl& tree, CPoint& clientPoint)
{
    POINT cursor {};
    GetCursorPos(&cursor);
    tree.ScreenToClient(&cursor);
    clientPoint = CPoint(cursor.x, cursor.y);
    // clientPoint is filled even when HitTest finds no item, so callers can still test the x
    // position.
    return tree.HitTest(clientPoint);
}

} // namespace toolpanel
