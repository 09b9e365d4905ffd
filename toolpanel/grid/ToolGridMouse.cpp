// The grid's pointer handling: hover and hit tests, clicks, the drag that
// reorders items, the tip's delay and the cursor.

#include "toolpanel/grid/ToolGridCtrl.h"

#include "platform/window/input/Input.h"

using toolpanel::grid::FindInsertion;

namespace {

// A press becomes a drag once the pointer leaves this square around it.
constexpr int kDragSlop = 5;
constexpr UINT kTipDelay = 500;

} // namespace

LPARAM CToolGridCtrl::NotifyPlace() const
{
    return static_cast<LPARAM>((static_cast<DWORD>(m_hoverZone) << 16) | (static_cast<DWORD>(m_hoverIndex) & 0xFFFF));
}

void CToolGridCtrl::UpdateHover(Pointer event, CPoint point)
{
    const bool move = event == Pointer::Move;
    const bool release = event == Pointer::LeftUp || event == Pointer::RightUp;
    int found = -1;
    int index = 0;
    const int laidOut = GetColumnCount() > 0 ? GetItemCount() : 0;
    for (; index < laidOut; ++index) {
        CToolGridItem& item = *m_items[static_cast<size_t>(index)];
        CRect box = item.GetItemRect(GetCellRect(index));
        int hover = item.GetMarks().hover;
        if (box.PtInRect(point)) {
            if (move && hover != 1) {
                item.SetHover(1);
                InvalidateRect(&box, TRUE);
                m_hoverZone = GridZoneItem;
                m_hoverIndex = index;
                return;
            }
            if (release) {
                m_hoverZone = GridZoneItem;
                found = index;
                break;
            }
        } else if (move && hover == 1) {
            item.SetHover(0);
            InvalidateRect(&box, TRUE);
            m_hoverZone = GridZoneNone;
            m_hoverIndex = -1;
            return;
        }

        CRect names = item.GetNameBounds();
        if (names.PtInRect(point)) {
            if (move && item.GetNameHover() != 1) {
                item.SetNameHover(1);
                InvalidateRect(&names, TRUE);
                m_hoverZone = GridZoneName;
                m_tipItem = &item;
                SetTimer(TipDelayTimer, kTipDelay);
                m_hoverIndex = index;
                return;
            }
            if (release) {
                m_hoverZone = GridZoneName;
                found = index;
                break;
            }
        } else if (move && item.GetNameHover() == 1) {
            item.SetNameHover(0);
            InvalidateRect(&names, TRUE);
            m_hoverZone = GridZoneNone;
            KillTimer(TipDelayTimer);
            m_tip.HideTip();
            m_hoverIndex = -1;
            return;
        }
    }
    if (event == Pointer::RightUp && found == -1)
        m_hoverZone = GridZoneNone;
    m_hoverIndex = found;
}

void CToolGridCtrl::UpdateInsertionPoint(CPoint point)
{
    SIZE screen { GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    if (auto insertion = FindInsertion(Layout(), point, screen)) {
        m_insertionPoint = insertion->point;
        m_dropIndex = insertion->dropIndex;
    }
}

void CToolGridCtrl::OnLButtonDown(UINT, CPoint point)
{
    // Taking the focus ends an open rename.
    SetFocus();
    m_pressPoint = point;
    if (!::GetCapture())
        SetCapture();
    m_pressedItem = nullptr;
    if (GetColumnCount() > 0) {
        int index = 0;
        for (const auto& item : m_items) {
            if (item->GetIconRect(GetCellRect(index++)).PtInRect(point)) {
                m_pressedItem = item.get();
                break;
            }
        }
    }
    UpdateHover(Pointer::LeftDown, point);
    m_buttonDown = TRUE;
    Redraw();
    Default();
}

void CToolGridCtrl::OnMouseMove(UINT, CPoint point)
{
    if (!m_trackingLeave) {
        TRACKMOUSEEVENT track { sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT };
        m_trackingLeave = TrackMouseEvent(&track);
    }
    if (m_buttonDown) {
        CRect square(m_pressPoint.x - kDragSlop, m_pressPoint.y - kDragSlop, m_pressPoint.x + kDragSlop,
            m_pressPoint.y + kDragSlop);
        m_draggedItem = square.PtInRect(point) ? nullptr : m_pressedItem;
        UpdateInsertionPoint(point);
        Redraw();
    }
    UpdateHover(Pointer::Move, point);
    Default();
}

bool CToolGridCtrl::MoveDraggedItem()
{
    // The item moves itself, image and all, in front of the drop index; an
    // index no item has any more (the list shrank meanwhile) moves nothing,
    // so a drag never loses an item.
    int count = GetItemCount();
    int from = IndexOf(m_draggedItem);
    if (from == -1 || m_dropIndex < -1 || m_dropIndex > count)
        return false;
    int to = m_dropIndex == -1 ? count : m_dropIndex;
    std::unique_ptr<CToolGridItem> moving = std::move(m_items[static_cast<size_t>(from)]);
    m_items.erase(m_items.begin() + from);
    if (to > from)
        --to;
    m_items.insert(m_items.begin() + to, std::move(moving));
    // The pointer is no longer over the item where it lands.
    m_draggedItem->SetHover(0);
    m_draggedItem->SetNameHover(0);
    Redraw();
    UpdateScrollBar();
    return true;
}

void CToolGridCtrl::OnLButtonUp(UINT, CPoint point)
{
    UpdateHover(Pointer::LeftUp, point);
    if (m_buttonDown) {
        if (m_draggedItem) {
            if (MoveDraggedItem())
                ::PostMessage(::GetParent(m_hWnd), m_notifyMessage, GridNotifyReordered, 0);
        } else {
            ::PostMessage(::GetParent(m_hWnd), m_notifyMessage, GridNotifyClick, NotifyPlace());
        }
    }
    // The press is over before the capture goes, so losing the capture
    // here ends nothing more.
    EndPress();
    ReleaseCapture();
    Redraw();
    Default();
}

void CToolGridCtrl::EndPress()
{
    m_pressedItem = nullptr;
    m_draggedItem = nullptr;
    m_buttonDown = FALSE;
}

void CToolGridCtrl::OnCaptureChanged(CWnd*)
{
    // Another window took the pointer (or the press was cancelled): the
    // press or drag ends where it is, and nothing moves.
    if (!m_buttonDown)
        return;
    EndPress();
    Redraw();
}

void CToolGridCtrl::OnRButtonUp(UINT, CPoint point)
{
    UpdateHover(Pointer::RightUp, point);
    ::PostMessage(::GetParent(m_hWnd), m_notifyMessage, GridNotifyRightClick, NotifyPlace());
    Default();
}

void CToolGridCtrl::OnMouseLeave()
{
    m_trackingLeave = FALSE;
    m_hoverZone = GridZoneNone;
    int index = 0;
    for (const auto& owned : m_items) {
        CToolGridItem& item = *owned;
        CRect cell = GetCellRect(index++);
        if (item.GetMarks().hover == 1) {
            item.SetHover(0);
            InvalidateBox(item.GetItemRect(cell));
            break;
        }
        if (item.GetNameHover() == 1) {
            item.SetNameHover(0);
            InvalidateBox(item.GetNameRect(cell));
            break;
        }
    }
    // Off the grid no name is pointed at, so no tip waits or shows.
    KillTimer(TipDelayTimer);
    m_tip.HideTip();
}

BOOL CToolGridCtrl::OnSetCursor(CWnd*, UINT, UINT)
{
    SetCursor(m_hoverZone == GridZoneName ? ItemSettings().handCursor : m_arrowCursor);
    return TRUE;
}

void CToolGridCtrl::OnTimer(UINT_PTR id)
{
    if (id == TipDelayTimer) {
        KillTimer(TipDelayTimer);
        CPoint cursor;
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        if (m_tipItem && m_tipItem->GetNameBounds().PtInRect(cursor))
            m_tip.ShowTip(m_tipItem->GetName());
    }
    Default();
}
