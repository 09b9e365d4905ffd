#pragma once

// The list of tools with check boxes that the batch delete and the tool
// update dialogs share: one root item per tool (its name, its id as item
// data), laid out over the dialog under the caption, with the dialog's
// action button at the bottom right and its select-all check box at the
// bottom left. UI-thread functions.

#include "platform/framework/controls/ControlWrappers.h"
#include "platform/framework/dialogs/CDialog.h"
#include "skin/controls/SkinButtonEx.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace toolpanel {

struct ToolTreeControls {
    CTreeCtrl& tree;
    CSkinButtonEx& actionButton;
    CSkinButtonEx& closeButton;
    UINT selectAllId = 0;
};

// Places the tree at (2, 32) over the dialog's width less 4 and height less
// 61, the close button at the top right, the action button at the bottom
// right, the select-all box at (12, height - 21); gives the tree check boxes
// and rows of 18 pixels.
void LayoutToolTree(CDialog& dialog, const ToolTreeControls& controls);

void AppendToolItem(CTreeCtrl& tree, const CString& name, int32_t toolId, BOOL ticked);

// Every root item in tree order.
void ForEachToolItem(const CTreeCtrl& tree, const std::function<void(HTREEITEM item, int32_t toolId)>& visit);

// The ids of the ticked items, in tree order.
std::vector<int32_t> TickedToolIds(const CTreeCtrl& tree);

// The item under the cursor and the cursor in the tree's client
// coordinates; null when the cursor is on no item.
HTREEITEM ToolItemUnderCursor(const CTreeCtrl& tree, CPoint& clientPoint);

} // namespace toolpanel
