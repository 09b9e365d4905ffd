// Renaming an item in place, and files dropped on the grid.

#include "toolpanel/grid/ToolGridCtrl.h"

#include "net/helpers/ShellLinks.h"

#include "platform/framework/dragdrop/COleDataObject.h"
#include "platform/gfx/GlobalMemory.h"
#include "platform/window/dragdrop/Clipboard.h"
#include "platform/window/input/Input.h"

#include <array>
#include <cstring>

namespace {

// Room for one dropped path in chars, terminator included.
constexpr size_t kDroppedPathBuffer = 512;

COleDataObject* DataOf(WPARAM dropInfo)
{
    const auto* info = reinterpret_cast<const COleDropInfo*>(dropInfo);
    // A null drop info gives no data object, which OffersFiles treats as offering no files.
    return info ? info->m_pDataObject : nullptr;
}

// A shortcut is a path ending in ".lnk" exactly (case counts, as the shell's
// own test here did).
bool IsShortcut(const CString& path)
{
    size_t length = static_cast<size_t>(path.GetLength());
    // A path shorter than four characters is never a shortcut; otherwise only its last four bytes
    // are compared.
    return length >= 4 && std::memcmp(path.GetString() + length - 4, ".lnk", 4) == 0;
}

} // namespace

void CToolGridCtrl::BeginRename(int toolId, int index, BOOL byIndex)
{
    CToolGridItem* item = FindItem(toolId, index, byIndex);
    if (!item)
        return;
    // The edit covers the name box of the item's cell, with the whole name selected so that typing
    // replaces it.
    CRect band = item->GetNameRect(GetCellRect(IndexOf(item)));
    m_renameItem = item;
    m_renameOpen = true;
    m_renameEdit.MoveWindow(&band, TRUE);
    m_renameEdit.SetWindowText(item->GetName());
    m_renameEdit.SetFocus();
    m_renameEdit.SetSel(0, -1);
    m_renameEdit.ShowWindow(SW_SHOW);
    m_renameEdit.SetMinWidth(band.Width());
}

LRESULT CToolGridCtrl::OnRenameCommit(WPARAM, LPARAM)
{
    // The edit commits on Enter, on losing the focus and on deactivation,
    // which can all come from one rename: only the first one counts.
    if (!m_renameOpen || !m_renameItem)
        return TRUE;
    // The flag goes off before the edit is hidden: hiding it can take its focus away, and the
    // commit that this brings then returns at once.
    m_renameOpen = false;
    CString text;
    m_renameEdit.GetWindowText(text);
    m_renameItem->SetName(text);
    m_renameEdit.ShowWindow(SW_HIDE);
    // The whole cell is repainted, then the parent gets the tool id and the new text, whose
    // pointer stays valid only during the SendMessage call.
    InvalidateBox(GetCellRect(IndexOf(m_renameItem)));
    ::SendMessage(::GetParent(m_hWnd), m_renameMessage, static_cast<WPARAM>(m_renameItem->GetToolId()),
        reinterpret_cast<LPARAM>(text.GetString()));
    return TRUE;
}

bool CToolGridCtrl::OffersFiles(WPARAM dropInfo)
{
    COleDataObject* data = DataOf(dropInfo);
    // Only data carrying a file list (CF_HDROP) is accepted; anything else gets no drop effect.
    return data && data->IsDataAvailable(CF_HDROP);
}

LRESULT CToolGridCtrl::OnDropDragEnter(WPARAM wParam, LPARAM)
{
    if (!OffersFiles(wParam))
        return DROPEFFECT_NONE;
    // This makes the paint draw the insertion line while files hover over the grid.
    m_filesOver = TRUE;
    return DROPEFFECT_COPY;
}

LRESULT CToolGridCtrl::OnDropDragOver(WPARAM wParam, LPARAM)
{
    if (!OffersFiles(wParam))
        return DROPEFFECT_NONE;
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // The drop place follows the pointer on each move.
    UpdateInsertionPoint(cursor);
    Redraw();
    return DROPEFFECT_COPY;
}

LRESULT CToolGridCtrl::OnDropDrop(WPARAM wParam, LPARAM)
{
    if (!OffersFiles(wParam))
        return FALSE;
    HGLOBAL block = DataOf(wParam)->GetGlobalData(CF_HDROP);
    if (!block)
        return FALSE;
    auto drop = reinterpret_cast<HDROP>(GlobalLock(block));
    if (!drop) {
        GlobalFree(block);
        return FALSE;
    }
    // Asking for index 0xFFFFFFFF returns the number of files in the drop.
    UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT n = 0; n < count; ++n) {
        std::array<char, kDroppedPathBuffer> buffer {};
        DragQueryFile(drop, n, buffer.data(), static_cast<UINT>(buffer.size()));
        CString path(buffer.data());
        if (IsShortcut(path))
            path = ResolveShellLink(path);
        // A shortcut that leads nowhere adds nothing.
        if (path.IsEmpty())
            continue;
        ::SendMessage(::GetParent(m_hWnd), m_addPathMessage, reinterpret_cast<WPARAM>(path.GetString()), 0);
    }
    GlobalUnlock(block);
    GlobalFree(block);
    // Cleared once every path has been handed to the parent, so the next paint drops the insertion
    // line.
    m_filesOver = FALSE;
    Redraw();
    return TRUE;
}

LRESULT CToolGridCtrl::OnDropDragLeave(WPARAM, LPARAM)
{
    m_filesOver = FALSE;
    Redraw();
    return 0;
}
