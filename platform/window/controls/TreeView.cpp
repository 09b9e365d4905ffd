// The tree view "SysTreeView32" as the system uses it: one level of root
// items with text, item data and a check box (state image 1 unchecked,
// 2 checked) once TVS_CHECKBOXES is set, rows of a settable height, a
// selected item, hit testing and a click that asks the parent first.

#include "platform/window/controls/CommonControls.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/controls/internal/ControlDrawing.h"
#include "platform/window/controls/internal/ControlState.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::window {

namespace {

// Keeps a flat list of root items, each with a handle that starts at 1 and is never reused,
// together with the selected handle (the caret, 0 for none), the row height and the first visible
// row. Messages go to Insert, GetItem, SetItem, NextItem, Select and HitTest. A left click goes
// through Click, which selects on the label, sends NM_CLICK to the parent and may then toggle the
// check box. The wheel scrolls by rows, each change invalidates the whole window, and Paint
// redraws the visible rows from the state.
constexpr int kDefaultItemHeight = 16;
// Root items' state icons take x 0 to 15.
constexpr int kStateIconWidth = 16;
constexpr int kLabelPadding = 2;
// Rows moved for each full notch of the wheel (one WHEEL_DELTA).
constexpr int kWheelRows = 3;
constexpr COLORREF kSelectionColour = RGB(0, 120, 215);
constexpr COLORREF kInactiveSelectionColour = RGB(217, 217, 217);

struct TreeItem {
    // Zero is never a live handle, so a caret of zero means nothing is selected.
    UINT_PTR handle = 0;
    std::string text;
    LPARAM data = 0;
    // The state image index taken from bits 12 to 15 of the item state; 0 means none was set.
    UINT stateImage = 0;
};

struct TreeState {
    std::vector<TreeItem> items;
    UINT_PTR nextHandle = 1;
    UINT_PTR caret = 0;
    int itemHeight = kDefaultItemHeight;
    // Index of the first visible row; Scroll keeps it between 0 and the item count minus the rows
    // that fit.
    int top = 0;
};

HTREEITEM ToHandle(UINT_PTR handle)
{
    return reinterpret_cast<HTREEITEM>(handle);
}

bool HasCheckBoxes(HWND tree)
{
    return GetWindowLong(tree, GWL_STYLE) & TVS_CHECKBOXES;
}

// The index of a live item, or -1 (the TVI_ constants are never items).
int IndexOf(const TreeState& state, HTREEITEM item)
{
    // A linear search, so every lookup costs one pass over the items.
    auto handle = reinterpret_cast<UINT_PTR>(item);
    for (size_t i = 0; i < state.items.size(); ++i) {
        if (state.items[i].handle == handle)
            return static_cast<int>(i);
    }
    return -1;
}

// Items shown with check boxes count as unchecked until they are set.
UINT ShownStateImage(HWND tree, const TreeItem& item)
{
    return item.stateImage == 0 && HasCheckBoxes(tree) ? 1 : item.stateImage;
}

int LabelLeft(HWND tree)
{
    return HasCheckBoxes(tree) ? kStateIconWidth : 0;
}

int LabelWidth(HWND tree, const TreeItem& item)
{
    // Measures on a DC of the control in the control's own font, so the width matches what Paint
    // draws.
    HDC dc = GetDC(tree);
    SelectControlFont(tree, dc);
    int width = TextWidth(dc, item.text) + 2 * kLabelPadding;
    ReleaseDC(tree, dc);
    return width;
}

HTREEITEM HitTest(HWND tree, const TreeState& state, TVHITTESTINFO& info)
{
    RECT client {};
    GetClientRect(tree, &client);
    POINT pt = info.pt;
    info.hItem = nullptr;
    info.flags = 0;
    // Points outside the client area get only direction flags, at most one per axis, and no item.
    if (pt.y < 0)
        info.flags |= TVHT_ABOVE;
    else if (pt.y >= client.bottom)
        info.flags |= TVHT_BELOW;
    if (pt.x < 0)
        info.flags |= TVHT_TOLEFT;
    else if (pt.x >= client.right)
        info.flags |= TVHT_TORIGHT;
    if (info.flags)
        return nullptr;
    // itemHeight is at least 1 because TVM_SETITEMHEIGHT clamps it, so this never divides by zero;
    // with height 16 and top 2, y 40 gives row 2 + 2 = 4.
    size_t row = static_cast<size_t>(state.top + pt.y / state.itemHeight);
    if (row >= state.items.size()) {
        info.flags = TVHT_NOWHERE;
        return nullptr;
    }
    const TreeItem& item = state.items[row];
    int labelLeft = LabelLeft(tree);
    // The state icon column exists only with TVS_CHECKBOXES; without it labelLeft is 0 and no
    // point can land on the icon.
    if (pt.x < labelLeft)
        info.flags = TVHT_ONITEMSTATEICON;
    else if (pt.x < labelLeft + LabelWidth(tree, item))
        info.flags = TVHT_ONITEMLABEL;
    else
        info.flags = TVHT_ONITEMRIGHT;
    info.hItem = ToHandle(item.handle);
    return info.hItem;
}

HTREEITEM Insert(HWND tree, TreeState& state, const TVINSERTSTRUCTA* insert)
{
    // Only root items are kept: any parent other than null or TVI_ROOT fails with a null handle.
    if (!insert || (insert->hParent && insert->hParent != TVI_ROOT))
        return nullptr;
    TreeItem item;
    item.handle = state.nextHandle++;
    if ((insert->item.mask & TVIF_TEXT) && insert->item.pszText)
        item.text = insert->item.pszText;
    if (insert->item.mask & TVIF_PARAM)
        item.data = insert->item.lParam;
    // The reverse of INDEXTOSTATEIMAGEMASK: a state of 0x2000 gives image 2 (checked).
    if ((insert->item.mask & TVIF_STATE) && (insert->item.stateMask & TVIS_STATEIMAGEMASK))
        item.stateImage = (insert->item.state & TVIS_STATEIMAGEMASK) >> 12;
    auto at = state.items.end();
    // TVI_FIRST puts the item first and a live item puts it right after that item; TVI_LAST,
    // TVI_ROOT or any unknown handle appends it.
    if (insert->hInsertAfter == TVI_FIRST) {
        at = state.items.begin();
    } else if (int after = IndexOf(state, insert->hInsertAfter); after >= 0) {
        at = state.items.begin() + after + 1;
    }
    state.items.insert(at, item);
    InvalidateRect(tree, nullptr, TRUE);
    return ToHandle(item.handle);
}

BOOL GetItem(HWND tree, const TreeState& state, TVITEMA* request)
{
    int index = request ? IndexOf(state, request->hItem) : -1;
    if (index < 0)
        return FALSE;
    const TreeItem& item = state.items[static_cast<size_t>(index)];
    // Copies at most cchTextMax - 1 bytes and always terminates; a zero or negative size leaves
    // the buffer untouched.
    if ((request->mask & TVIF_TEXT) && request->pszText && request->cchTextMax > 0) {
        size_t count = std::min(item.text.size(), static_cast<size_t>(request->cchTextMax - 1));
        item.text.copy(request->pszText, count);
        request->pszText[count] = '\0';
    }
    if (request->mask & TVIF_PARAM)
        request->lParam = item.data;
    if (request->mask & TVIF_STATE) {
        // Reports image 1 for unset items in a check-box tree and adds TVIS_SELECTED for the caret
        // item, all masked by stateMask.
        UINT full = INDEXTOSTATEIMAGEMASK(ShownStateImage(tree, item)) | (state.caret == item.handle ? TVIS_SELECTED : 0);
        request->state = full & request->stateMask;
    }
    return TRUE;
}

BOOL SetItem(HWND tree, TreeState& state, const TVITEMA* request)
{
    int index = request ? IndexOf(state, request->hItem) : -1;
    if (index < 0)
        return FALSE;
    TreeItem& item = state.items[static_cast<size_t>(index)];
    if ((request->mask & TVIF_TEXT) && request->pszText)
        item.text = request->pszText;
    if (request->mask & TVIF_PARAM)
        item.data = request->lParam;
    // Only the state image bits are stored; other state bits such as TVIS_SELECTED have no effect
    // here.
    if ((request->mask & TVIF_STATE) && (request->stateMask & TVIS_STATEIMAGEMASK))
        item.stateImage = (request->state & TVIS_STATEIMAGEMASK) >> 12;
    InvalidateRect(tree, nullptr, TRUE);
    return TRUE;
}

HTREEITEM NextItem(const TreeState& state, UINT relation, HTREEITEM from)
{
    switch (relation) {
    case TVGN_ROOT:
        return state.items.empty() ? nullptr : ToHandle(state.items.front().handle);
    case TVGN_NEXT: {
        int index = IndexOf(state, from);
        // Also null for the last item and for a handle that is not live.
        if (index < 0 || static_cast<size_t>(index) + 1 >= state.items.size())
            return nullptr;
        return ToHandle(state.items[static_cast<size_t>(index) + 1].handle);
    }
    case TVGN_CARET:
        return state.caret ? ToHandle(state.caret) : nullptr;
    default:
        return nullptr;
    }
}

void Select(HWND tree, TreeState& state, HTREEITEM item)
{
    int index = IndexOf(state, item);
    // An unknown or null handle clears the selection; the tree repaints only when the caret really
    // changes.
    UINT_PTR caret = index >= 0 ? state.items[static_cast<size_t>(index)].handle : 0;
    if (caret != state.caret) {
        state.caret = caret;
        InvalidateRect(tree, nullptr, TRUE);
    }
}

// The parent hears of the click first; a check box toggles only when it
// does not object (a non-zero answer), and only after it has answered.
void Click(HWND tree, TreeState& state, POINT point)
{
    // Taking focus makes Paint use the focused selection colour.
    SetFocus(tree);
    TVHITTESTINFO hit {};
    hit.pt = point;
    HitTest(tree, state, hit);
    // Only a hit on the label selects; a click on the check box or to the right of the label keeps
    // the selection.
    if (hit.hItem && (hit.flags & TVHT_ONITEMLABEL))
        Select(tree, state, hit.hItem);
    NMHDR header {};
    header.hwndFrom = tree;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(tree));
    header.code = NM_CLICK;
    // Sent synchronously, with the control id as wParam; the answer decides whether the check box
    // toggles.
    LRESULT answer = SendMessage(GetParent(tree), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    // If the parent destroyed the tree while answering, the tree's state is gone, so IsWindow
    // stops the toggle before the state is touched.
    if (answer != 0 || !(hit.flags & TVHT_ONITEMSTATEICON) || !HasCheckBoxes(tree) || !IsWindow(tree))
        return;
    // The parent may have changed the items meanwhile: find the item again.
    int index = IndexOf(state, hit.hItem);
    if (index < 0)
        return;
    TreeItem& item = state.items[static_cast<size_t>(index)];
    // Toggles between 1 and 2; an unset item in a check-box tree counts as 1, so its first toggle
    // makes it 2 (checked).
    item.stateImage = ShownStateImage(tree, item) == 2 ? 1 : 2;
    InvalidateRect(tree, nullptr, TRUE);
}

void Paint(HWND tree, const TreeState& state)
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(tree, &paint);
    if (!dc)
        return;
    RECT client {};
    GetClientRect(tree, &client);
    // The whole client area is filled white here, which is why WM_ERASEBKGND does nothing.
    FillColour(dc, client, RGB(255, 255, 255));
    SelectControlFont(tree, dc);
    bool focused = GetFocus() == tree;
    int labelLeft = LabelLeft(tree);
    for (size_t row = static_cast<size_t>(state.top); row < state.items.size(); ++row) {
        // Rows are laid out from the first visible item: with top 3 and height 16, item 5 is drawn
        // at y 32.
        int y = static_cast<int>(row - static_cast<size_t>(state.top)) * state.itemHeight;
        if (y >= client.bottom)
            break;
        const TreeItem& item = state.items[row];
        if (HasCheckBoxes(tree))
            DrawCheckBox(dc, { 0, y, kStateIconWidth, y + state.itemHeight }, ShownStateImage(tree, item) == 2);
        // The selection fill covers only the label's text width plus padding, not the full row.
        RECT label { labelLeft, y, labelLeft + TextWidth(dc, item.text) + 2 * kLabelPadding, y + state.itemHeight };
        bool selected = item.handle == state.caret;
        if (selected)
            FillColour(dc, label, focused ? kSelectionColour : kInactiveSelectionColour);
        SetTextColor(dc, selected && focused ? RGB(255, 255, 255) : RGB(0, 0, 0));
        DrawTextAt(dc, item.text, labelLeft + kLabelPadding, label);
    }
    EndPaint(tree, &paint);
}

void Scroll(HWND tree, TreeState& state, int rows)
{
    RECT client {};
    GetClientRect(tree, &client);
    // A 64-pixel client with 16-pixel rows shows 4 rows, so 10 items allow a top of 0 to 6; at
    // least one row always counts as visible.
    int visible = std::max<int>(client.bottom / state.itemHeight, 1);
    int top = std::clamp(state.top + rows, 0, std::max(static_cast<int>(state.items.size()) - visible, 0));
    if (top != state.top) {
        state.top = top;
        InvalidateRect(tree, nullptr, TRUE);
    }
}

LRESULT TreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY) {
        ReleaseControlState<TreeState>(tree);
        return DefWindowProc(tree, message, wParam, lParam);
    }
    TreeState& state = ControlStateOf<TreeState>(tree);
    switch (message) {
    case TVM_INSERTITEMA:
        return reinterpret_cast<LRESULT>(Insert(tree, state, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(state.items.size());
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(NextItem(state, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM:
        if (wParam != TVGN_CARET)
            return FALSE;
        Select(tree, state, reinterpret_cast<HTREEITEM>(lParam));
        return TRUE;
    case TVM_GETITEMA:
        return GetItem(tree, state, reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMA:
        return SetItem(tree, state, reinterpret_cast<const TVITEMA*>(lParam));
    case TVM_HITTEST:
        if (!lParam)
            return 0;
        return reinterpret_cast<LRESULT>(HitTest(tree, state, *reinterpret_cast<TVHITTESTINFO*>(lParam)));
    case TVM_SETITEMHEIGHT: {
        int previous = state.itemHeight;
        int height = static_cast<int>(wParam);
        // -1 restores the default of 16; any other value below 1, zero included, becomes 1. The
        // previous height is returned.
        state.itemHeight = height == -1 ? kDefaultItemHeight : std::max(height, 1);
        InvalidateRect(tree, nullptr, TRUE);
        return previous;
    }
    case TVM_GETITEMHEIGHT:
        return state.itemHeight;
    case WM_LBUTTONDOWN:
        Click(tree, state, { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        return 0;
    case WM_MOUSEWHEEL:
        // One notch forward (delta 120) gives -3, moving three rows up; a partial notch under 120
        // truncates to zero and does not scroll.
        Scroll(tree, state, -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelRows);
        return 0;
    case WM_GETDLGCODE:
        // Asks the dialog to leave arrow keys and characters to the tree instead of using them for
        // navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Repaints so the selection switches between the focused and inactive colours.
        InvalidateRect(tree, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        Paint(tree, state);
        return 0;
    default:
        break;
    }
    return DefWindowProc(tree, message, wParam, lParam);
}

} // namespace

WNDPROC TreeViewProcedure()
{
    return TreeProc;
}

} // namespace platform::window
