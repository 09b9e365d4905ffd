// The grid's creation, set-up, item list, geometry and scrolling.

#include "toolpanel/grid/ToolGridCtrl.h"

#include "skin/painter/SkinImageLoad.h"

#include "platform/kernel/StartupCalls.h"
#include "platform/window/input/Input.h"

#include <iterator>

using toolpanel::grid::GridLayout;

namespace {

// Registered message ids, read once at static initialisation, which the message map below matches
// to reach the rename commit and the four drop handlers.
const UINT s_renameMessage = RenameItemMessage();
const UINT s_dragEnterMessage = ToolDropMessages().dragEnter;
const UINT s_dragOverMessage = ToolDropMessages().dragOver;
const UINT s_dropMessage = ToolDropMessages().drop;
const UINT s_dragLeaveMessage = ToolDropMessages().dragLeave;

constexpr int kScrollBarWidth = 15;
// The same mask serves SetScrollInfo in UpdateScrollBar and GetScrollInfo in the scroll handlers,
// so range, page and position always travel together.
constexpr UINT kScrollInfoMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// A loaded image, or none when there was nothing to load or it did not
// decode.
std::unique_ptr<Gdiplus::Bitmap> LoadBackground(UINT id, const CString& type)
{
    std::unique_ptr<Gdiplus::Bitmap> image = LoadSkinImageFromResource(id, type);
    // A bitmap that loads with zero width or height counts as a failure, so SetBackgroundImages
    // keeps the image it had.
    if (image && image->GetWidth() > 0 && image->GetHeight() > 0)
        return image;
    return nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CToolGridCtrl, CWnd)
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_TIMER()
ON_WM_MOUSELEAVE()
ON_WM_CAPTURECHANGED()
ON_WM_DESTROY()
ON_REGISTERED_MESSAGE(s_renameMessage, &CToolGridCtrl::OnRenameCommit)
ON_REGISTERED_MESSAGE(s_dragEnterMessage, &CToolGridCtrl::OnDropDragEnter)
ON_REGISTERED_MESSAGE(s_dragOverMessage, &CToolGridCtrl::OnDropDragOver)
ON_REGISTERED_MESSAGE(s_dropMessage, &CToolGridCtrl::OnDropDrop)
ON_REGISTERED_MESSAGE(s_dragLeaveMessage, &CToolGridCtrl::OnDropDragLeave)
END_MESSAGE_MAP()

CToolGridCtrl::CToolGridCtrl()
    : m_arrowCursor(LoadCursor(nullptr, IDC_ARROW))
{
    // Runs for every grid constructed; CToolGridItem::Draw paints only the layers it finds in
    // ItemSettings().layers, the shared table this fills.
    RegisterLayerPainters();
}

CToolGridCtrl::~CToolGridCtrl()
{
    // The children, tip and drop target are members: the window goes while
    // they are all still here.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CToolGridCtrl::PreTranslateMessage(MSG* message)
{
    return CWnd::PreTranslateMessage(message);
}

BOOL CToolGridCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, BOOL registerDrop)
{
    // OLE must be initialised on this thread before the drop target can register; a repeat call on
    // an already initialised thread is counted, not refused.
    OleInitialize(nullptr);
    if (!CWnd::Create(nullptr, "", style, rect, parent, id))
        return FALSE;
    // Both children start with an empty rectangle; the bar gets its place from UpdateScrollBar
    // once the content outgrows the client.
    m_renameEdit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER, CRect(), this,
        RenameEditId);
    m_scrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_LEFTALIGN, CRect(), this, ScrollBarId);
    // While hidden, ScrollBarShown is false and OnVScroll and OnMouseWheel ignore input.
    m_scrollBar.ShowScrollBar(FALSE);
    if (registerDrop)
        m_dropTarget.Register(this);
    m_tip.CreateTip(this);
    return TRUE;
}

void CToolGridCtrl::OnDestroy()
{
    // The tip is owned by the top-level window, not by the grid.
    if (m_tip.GetSafeHwnd())
        m_tip.DestroyWindow();
    // Revoked before default destruction, while the window it was registered for still exists;
    // this runs even without registerDrop.
    m_dropTarget.Revoke();
    Default();
}

void CToolGridCtrl::SetScrollBarImage(UINT resourceId, const CString& type, int corner, int minThumb)
{
    if (m_scrollBar.GetSafeHwnd())
        m_scrollBar.SetImage(resourceId, type, corner, minThumb);
}

void CToolGridCtrl::SetCellSize(int width, int height)
{
    // Read by Layout on each geometry call; nothing is redrawn or re-scrolled here, so this
    // belongs before items are added.
    m_cellWidth = width;
    m_cellHeight = height;
}

void CToolGridCtrl::SetNotifyMessages(UINT notify, UINT addPath, UINT rename, UINT showHint)
{
    // Each id stays 0 until set here; the handlers that report to the panel read them.
    m_notifyMessage = notify;
    m_addPathMessage = addPath;
    m_renameMessage = rename;
    m_showHintMessage = showHint;
}

void CToolGridCtrl::SetMarkImages(UINT band, UINT hover, UINT busyHover, UINT secondHover, UINT badge, UINT secondBand,
    const CString& type)
{
    // The brace list fills GridMarkImages in declaration order, so arguments must follow its
    // fields; the settings are shared by every cell.
    ItemSettings().marks = { band, hover, busyHover, secondHover, badge, secondBand, type };
}

void CToolGridCtrl::SetCaptionColor(Gdiplus::ARGB colour)
{
    ItemSettings().captionStyle.colour = colour;
}

void CToolGridCtrl::SetHandCursor(HCURSOR cursor)
{
    ItemSettings().handCursor = cursor;
}

void CToolGridCtrl::SetIconBox(int x, int y, int width, int height)
{
    ItemSettings().iconBox = { x, y, width, height };
}

void CToolGridCtrl::SetItemBox(int x, int y, int width, int height)
{
    ItemSettings().itemBox = { x, y, width, height };
}

void CToolGridCtrl::SetBackgroundImages(UINT emptyListId, UINT listId, const CString& type)
{
    // Each slot changes only when its own load succeeds, so one failed image does not stop the
    // other's update.
    if (auto image = LoadBackground(emptyListId, type))
        m_emptyImage = std::move(image);
    if (auto image = LoadBackground(listId, type))
        m_listImage = std::move(image);
}

void CToolGridCtrl::SetBackgroundColor(COLORREF colour)
{
    m_background = colour;
}

int CToolGridCtrl::AddImageItem(const Gdiplus::Bitmap* image, const CString& caption, const CString& name, int toolId,
    int index)
{
    // Returns InsertItem's result even when an out-of-range index inserted nothing; the redraw
    // happens either way.
    int result = InsertItem(index, CToolGridItem::WithIconImage(image, caption, name, toolId));
    Redraw();
    return result;
}

int CToolGridCtrl::AddFileItem(const CString& iconPath, const CString& caption, const CString& name, int toolId, int index)
{
    int result = InsertItem(index, CToolGridItem::WithIconFile(iconPath, caption, name, toolId));
    Redraw();
    return result;
}

// With three items: index -1 or 3 appends and returns 3; index 1 inserts before the old second
// item and returns 1; index 7 or -2 drops the item and returns 7 or -2.
int CToolGridCtrl::InsertItem(int index, CToolGridItem item)
{
    int count = GetItemCount();
    int result = index;
    if (index == -1 || index == count) {
        // Each item has its own heap allocation, so raw pointers such as m_pressedItem stay valid
        // while inserts shift the vector.
        m_items.push_back(std::make_unique<CToolGridItem>(std::move(item)));
        result = count;
    } else if (index >= 0 && index < count) {
        m_items.insert(m_items.begin() + index, std::make_unique<CToolGridItem>(std::move(item)));
    }
    // Runs even when nothing was inserted, and always sends the view back to the top.
    UpdateScrollBar();
    return result;
}

int CToolGridCtrl::FindIndex(int toolId, int index, BOOL byIndex) const
{
    // With byIndex the tool id is ignored and only the range checked; otherwise the index is
    // ignored and duplicate tool ids resolve to the first.
    if (byIndex)
        return index >= 0 && index < GetItemCount() ? index : -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->GetToolId() == toolId)
            return static_cast<int>(i);
    }
    return -1;
}

CToolGridItem* CToolGridCtrl::FindItem(int toolId, int index, BOOL byIndex) const
{
    int found = FindIndex(toolId, index, byIndex);
    return found == -1 ? nullptr : m_items[static_cast<size_t>(found)].get();
}

int CToolGridCtrl::IndexOf(const CToolGridItem* item) const
{
    // Matched by identity, not tool id; -1 when the item is no longer listed.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    }
    return -1;
}

void CToolGridCtrl::EraseItem(int index)
{
    // The caller must pass an index in range. Each of the four item pointers the grid keeps is
    // cleared before the vector's unique_ptr destroys the item.
    CToolGridItem* gone = m_items[static_cast<size_t>(index)].get();
    if (m_pressedItem == gone)
        m_pressedItem = nullptr;
    if (m_draggedItem == gone)
        m_draggedItem = nullptr;
    if (m_tipItem == gone) {
        m_tipItem = nullptr;
        // Killing the delay timer keeps it from firing for an item that no longer exists.
        KillTimer(TipDelayTimer);
        m_tip.HideTip();
    }
    if (m_renameItem == gone) {
        // The edit loses the focus as it hides; that commit must find the
        // rename closed.
        m_renameItem = nullptr;
        m_renameOpen = false;
        m_renameEdit.ShowWindow(SW_HIDE);
    }
    m_items.erase(m_items.begin() + index);
}

BOOL CToolGridCtrl::RemoveItem(int toolId, int index, BOOL byIndex)
{
    int found = FindIndex(toolId, index, byIndex);
    if (found == -1)
        return FALSE;
    // The repaint and scroll reset follow; UpdateScrollBar redraws a second time when the view had
    // been scrolled.
    EraseItem(found);
    Redraw();
    UpdateScrollBar();
    return TRUE;
}

void CToolGridCtrl::RemoveAllItems()
{
    // Erasing from the back shifts no other item, and EraseItem still clears each pointer on the
    // way.
    while (!m_items.empty())
        EraseItem(GetItemCount() - 1);
    Redraw();
    UpdateScrollBar();
}

int CToolGridCtrl::GetItemId(int index) const
{
    CToolGridItem* item = FindItem(0, index, TRUE);
    return item ? item->GetToolId() : 0;
}

int CToolGridCtrl::GetItemCount() const
{
    return static_cast<int>(m_items.size());
}

CString CToolGridCtrl::GetItemName(int index) const
{
    CToolGridItem* item = FindItem(0, index, TRUE);
    return item ? item->GetName() : CString();
}

void CToolGridCtrl::InvalidateBox(const CRect& box)
{
    // Without a column no item is laid out, so none has a box to paint.
    if (m_hWnd && GetColumnCount() > 0)
        InvalidateRect(&box, TRUE);
}

void CToolGridCtrl::SetItemProgress(int toolId, int index, int percent, BOOL byIndex)
{
    CToolGridItem* item = FindItem(toolId, index, byIndex);
    if (!item)
        return;
    item->SetProgress(percent);
    InvalidateBox(item->GetProgressRect(GetCellRect(IndexOf(item))));
}

void CToolGridCtrl::SetItemMarks(int toolId, int index, int badge, int band, BOOL byIndex)
{
    CToolGridItem* item = FindItem(toolId, index, byIndex);
    if (!item)
        return;
    item->SetMarks(band, badge);
    // Band and badge marks are drawn over the icon, so the whole cell is invalidated.
    InvalidateBox(GetCellRect(IndexOf(item)));
}

void CToolGridCtrl::SetItemPaused(int paused, int toolId, int index, BOOL byIndex)
{
    CToolGridItem* item = FindItem(toolId, index, byIndex);
    // Nothing is invalidated here; the new mode shows at the cell's next paint.
    if (item)
        item->SetPaused(paused);
}

void CToolGridCtrl::SetItemName(int toolId, int index, const CString& name, BOOL byIndex)
{
    CToolGridItem* item = FindItem(toolId, index, byIndex);
    if (!item)
        return;
    item->SetName(name);
    InvalidateBox(GetCellRect(IndexOf(item)));
}

void CToolGridCtrl::InvalidateItem(int toolId, int index, BOOL byIndex)
{
    CToolGridItem* item = FindItem(toolId, index, byIndex);
    if (item)
        InvalidateBox(GetCellRect(IndexOf(item)));
}

GridLayout CToolGridCtrl::Layout() const
{
    // Built afresh from the current fields on each geometry call, so it never lags behind a resize
    // or an insert.
    GridLayout layout;
    layout.cellWidth = m_cellWidth;
    layout.cellHeight = m_cellHeight;
    layout.leftMargin = m_leftMargin;
    layout.topMargin = m_topMargin;
    layout.horizontalGap = m_horizontalGap;
    layout.verticalGap = m_verticalGap;
    // Before the window exists the width keeps GridLayout's default; afterwards it is the full
    // client width, the bar's strip included.
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        layout.clientWidth = client.Width();
    }
    layout.count = GetItemCount();
    layout.scrollOffset = m_scrollOffset;
    return layout;
}

int CToolGridCtrl::GetColumnCount() const
{
    return Layout().Columns();
}

int CToolGridCtrl::GetRowCount() const
{
    return Layout().Rows();
}

CPoint CToolGridCtrl::GetCellPosition(int index) const
{
    return Layout().PositionOf(index);
}

CPoint CToolGridCtrl::GetCellOrigin(int index) const
{
    return Layout().OriginOf(index);
}

CRect CToolGridCtrl::GetCellRect(int index) const
{
    return Layout().RectOf(index);
}

bool CToolGridCtrl::ScrollBarShown() const
{
    return m_scrollBar.GetSafeHwnd() && (m_scrollBar.GetStyle() & WS_VISIBLE);
}

void CToolGridCtrl::UpdateScrollBar()
{
    if (!m_scrollBar.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    int content = Layout().ContentHeight();
    int previousOffset = m_scrollOffset;
    // A 300 by 200 client with 450 pixels of content places the bar at (285, 0), 15 by 200, with
    // range 0 to 450 and a page of 200.
    if (content > client.Height()) {
        m_scrollBar.SetWindowPos(nullptr, client.Width() - kScrollBarWidth, 0, kScrollBarWidth, client.Height(),
            SWP_NOZORDER);
        SCROLLINFO info {};
        info.fMask = kScrollInfoMask;
        info.nMin = 0;
        info.nMax = content;
        info.nPage = static_cast<UINT>(client.Height());
        info.nPos = 0;
        m_scrollBar.SetScrollInfo(&info);
        m_scrollBar.ShowScrollBar(TRUE);
    } else {
        m_scrollBar.ShowScrollBar(FALSE);
    }
    m_scrollOffset = 0;
    // Back at the top, the view must show it.
    if (previousOffset != 0)
        Redraw();
}

void CToolGridCtrl::Redraw()
{
    // Item calls made before Create therefore paint nothing.
    if (!m_hWnd)
        return;
    CRect area;
    GetClientRect(&area);
    // The bar paints itself; a hidden bar leaves its strip to the grid.
    if (ScrollBarShown()) {
        CRect bar;
        m_scrollBar.GetClientRect(&bar);
        area.right -= bar.Width();
    }
    InvalidateRect(&area, TRUE);
}

void CToolGridCtrl::ScrollTo(SCROLLINFO& info, int oldPosition)
{
    if (info.nPos < info.nMin)
        info.nPos = info.nMin;
    // The largest start that still fills a page: range 0 to 450 with a page of 200 gives 251, so a
    // request of 300 becomes 251.
    int limit = info.nMax - static_cast<int>(info.nPage) - info.nMin + 1;
    if (static_cast<UINT>(info.nPos) > static_cast<UINT>(limit))
        info.nPos = limit;
    m_scrollBar.SetScrollInfo(&info, TRUE);
    m_scrollOffset = info.nPos;
    // Repaints only when the clamped position moved, so pushing past either end costs no redraw.
    if (info.nPos != oldPosition)
        Redraw();
}

void CToolGridCtrl::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    // A hidden bar's information is stale: nothing to scroll.
    if (!ScrollBarShown())
        return;
    SetFocus();
    SCROLLINFO info {};
    m_scrollBar.GetScrollInfo(&info, kScrollInfoMask);
    int old = info.nPos;
    switch (code) {
    case SB_LINEUP:
        info.nPos -= 1;
        break;
    case SB_LINEDOWN:
        info.nPos += 1;
        break;
    case SB_PAGEUP:
        // A page is the client height stored as nPage; at position 100 with a page of 200,
        // SB_PAGEUP asks for -100 and ScrollTo clamps it to 0.
        info.nPos -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        info.nPos += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
        info.nPos = static_cast<int>(position);
        break;
    // Other codes, thumb release included, keep the position; ScrollTo still rewrites the bar's
    // information.
    default:
        break;
    }
    ScrollTo(info, old);
}

BOOL CToolGridCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    if (!ScrollBarShown())
        return FALSE;
    SetFocus();
    SCROLLINFO info {};
    m_scrollBar.GetScrollInfo(&info, kScrollInfoMask);
    int old = info.nPos;
    // One step of 50 pixels a message, however far the wheel turned.
    info.nPos += delta > 0 ? -50 : 50;
    ScrollTo(info, old);
    return static_cast<BOOL>(Default());
}

void CToolGridCtrl::OnSize(UINT, int, int)
{
    // Columns depend on the client width, so a resize repaints everything and recomputes the bar,
    // sending the view back to the top.
    Default();
    Redraw();
    UpdateScrollBar();
}
