/*
 * Each wrapper fills the request structure a control message expects, sends it to its own window
 * and converts the answer. Tree-item queries start from ItemRequest, which always sets
 * TVIF_HANDLE. Tooltip calls build their TOOLINFOA with ToolOf, so AddTool, UpdateTipText and
 * GetText name a tool by the same key. Text comes back through fixed stack buffers of
 * kItemTextLimit bytes, so a longer text is cut short.
 */
#include "platform/framework/controls/ControlWrappers.h"

namespace {

// Buffer size for item and tip text, terminator included, so at most 511 characters come back.
constexpr size_t kItemTextLimit = 512;

// With id 0 the tool is the window itself: the key is the parent's handle plus the window's own
// handle as uId, flagged TTF_IDISHWND. With any other id, the key is the window plus that id.
TOOLINFOA ToolOf(CWnd* window, UINT_PTR id)
{
    TOOLINFOA info {};
    info.cbSize = sizeof(info);
    HWND tool = window ? window->GetSafeHwnd() : nullptr;
    if (id == 0) {
        info.uFlags = TTF_IDISHWND;
        info.hwnd = ::GetParent(tool);
        info.uId = reinterpret_cast<UINT_PTR>(tool);
    } else {
        info.hwnd = tool;
        info.uId = id;
    }
    return info;
}

// TVIF_HANDLE is always added, so the control looks the item up by its handle and then fills or
// reads only the fields in `mask`.
TVITEMA ItemRequest(HTREEITEM item, UINT mask)
{
    TVITEMA request {};
    request.mask = TVIF_HANDLE | mask;
    request.hItem = item;
    return request;
}

} // namespace

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Edit", nullptr, style, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    // Start and end go to the control as they are, so an end of -1 reaches EM_SETSEL unchanged.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const
{
    DWORD first = 0;
    DWORD last = 0;
    // EM_GETSEL writes both DWORD positions through the pointers it is given.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = static_cast<int>(first);
    end = static_cast<int>(last);
}

void CProgressCtrl::SetRange(short lower, short upper)
{
    // The casts pack each short into one 16-bit half of lParam: lower -1 becomes 0xFFFF in the low
    // word.
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(lower), static_cast<WORD>(upper)));
}

int CProgressCtrl::SetPos(int position)
{
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position)));
}

int CProgressCtrl::GetPos() const
{
    return static_cast<int>(SendMessage(PBM_GETPOS));
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM insertAfter)
{
    TVINSERTSTRUCTA insert {};
    insert.hParent = parent;
    insert.hInsertAfter = insertAfter;
    insert.item.mask = TVIF_TEXT;
    // A null text is sent as an empty string so that the control never reads through a null
    // pointer.
    insert.item.pszText = const_cast<LPSTR>(text ? text : "");
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    TVITEMA request = ItemRequest(item, TVIF_PARAM);
    request.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&request)));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEMA request = ItemRequest(item, TVIF_PARAM);
    // On a failed TVM_GETITEM, 0 is returned; so does an item whose data really is 0.
    if (!SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&request)))
        return 0;
    return static_cast<DWORD_PTR>(request.lParam);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    // Zero-filled, so a failed TVM_GETITEM leaves an empty text rather than stack bytes.
    char text[kItemTextLimit] = {};
    TVITEMA request = ItemRequest(item, TVIF_TEXT);
    request.pszText = text;
    request.cchTextMax = static_cast<int>(sizeof(text));
    SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&request));
    return CString(text);
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, TVGN_ROOT));
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, TVGN_CARET));
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
}

BOOL CTreeCtrl::GetCheck(HTREEITEM item) const
{
    TVITEMA request = ItemRequest(item, TVIF_STATE);
    request.stateMask = TVIS_STATEIMAGEMASK;
    if (!SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&request)))
        return FALSE;
    // The state image index lives in bits 12 to 15: INDEXTOSTATEIMAGEMASK(2) is 0x2000, and 0x2000
    // >> 12 gives 2, so it counts as checked. Index 1 or 0 counts as unchecked.
    return (request.state >> 12) == 2 ? TRUE : FALSE;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check)
{
    TVITEMA request = ItemRequest(item, TVIF_STATE);
    // Writes state image 1 for unchecked and 2 for checked, the same pair that GetCheck reads.
    request.state = INDEXTOSTATEIMAGEMASK(check ? 2 : 1);
    request.stateMask = TVIS_STATEIMAGEMASK;
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&request)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const
{
    TVHITTESTINFO info {};
    // The point is taken in the tree's client coordinates.
    info.pt = point;
    auto item = reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (flags)
        *flags = info.flags;
    return item;
}

SHORT CTreeCtrl::SetItemHeight(SHORT height)
{
    return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(height)));
}

SHORT CTreeCtrl::GetItemHeight() const
{
    return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT));
}

UINT CTreeCtrl::GetCount() const
{
    return static_cast<UINT>(SendMessage(TVM_GETCOUNT));
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    // Zero position and size: the tooltip window sizes itself. The parent handle becomes the
    // popup's owner.
    return CWnd::CreateEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, 0, 0, 0, 0, parent ? parent->GetSafeHwnd() : nullptr, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text, LPCRECT rect, UINT_PTR id)
{
    if (!window)
        return FALSE;
    TOOLINFOA info = ToolOf(window, id);
    // An explicit rectangle wins. Otherwise an id tool covers the window's whole client area. A
    // TTF_IDISHWND tool keeps a zero rectangle, since the window itself is the hot area.
    if (rect)
        info.rect = *rect;
    else if (id != 0)
        window->GetClientRect(&info.rect);
    info.lpszText = const_cast<LPSTR>(text ? text : "");
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::Activate(BOOL activate)
{
    SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id)
{
    TOOLINFOA info = ToolOf(window, id);
    info.lpszText = const_cast<LPSTR>(text ? text : "");
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::RelayEvent(LPMSG message)
{
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message));
}

void CToolTipCtrl::SetTipTextColor(COLORREF colour)
{
    SendMessage(TTM_SETTIPTEXTCOLOR, static_cast<WPARAM>(colour));
}

void CToolTipCtrl::SetTipBkColor(COLORREF colour)
{
    SendMessage(TTM_SETTIPBKCOLOR, static_cast<WPARAM>(colour));
}

void CToolTipCtrl::GetText(CString& text, CWnd* window, UINT_PTR id) const
{
    char buffer[kItemTextLimit] = {};
    TOOLINFOA info = ToolOf(window, id);
    info.lpszText = buffer;
    // wParam carries the buffer size. The buffer is zero-filled, so an unknown tool gives an empty
    // string.
    SendMessage(TTM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(&info));
    text = buffer;
}

int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT));
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("ScrollBar", nullptr, style, rect, parent, id);
}

// SB_CTL makes the call act on this scroll-bar control itself rather than on a window's built-in
// bars.
void CScrollBar::ShowScrollBar(BOOL show)
{
    ::ShowScrollBar(GetSafeHwnd(), SB_CTL, show);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw)
{
    if (!info)
        return FALSE;
    // cbSize is set here, so callers only fill fMask and the values. TRUE comes back whatever
    // SBM_SETSCROLLINFO answers, since that message returns a position.
    info->cbSize = sizeof(SCROLLINFO);
    SendMessage(SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(info));
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask)
{
    if (!info)
        return FALSE;
    info->cbSize = sizeof(SCROLLINFO);
    // The mask argument replaces whatever fMask the caller had put in `info`.
    info->fMask = mask;
    return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}
