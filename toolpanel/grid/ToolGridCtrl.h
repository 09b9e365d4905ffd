#pragma once

// The tool panel's icon grid: the user's tools as cells (CToolGridItem),
// row by row in list order, scrolled vertically by its own skinned bar,
// with a tip that shows a full name when the pointer rests on it, an edit
// for renaming an item in place, reordering by dragging, and files dropped
// from the shell.
//
// The grid has no selection and takes no keys. It knows nothing of tool
// states or files: the panel fills it, sets marks and progress, and hears
// of everything the user does through the four messages it hands over with
// SetNotifyMessages:
//
//   notify    posted  wParam GridNotifyClick (2), lParam (zone << 16) | (index & 0xFFFF)
//                     wParam GridNotifyRightClick (4), lParam as for a click
//                     wParam GridNotifyReordered (5), lParam 0, after a drag moved an item
//   add-path  sent    wParam a NUL-terminated GBK path, once per dropped file
//   rename    sent    wParam the item's tool id, lParam the new name (GBK), once per rename
//   show-hint sent    wParam 1 while the list is empty, else 0, at every paint
//
// The zone is GridZoneNone (1), GridZoneItem (2, the item box) or
// GridZoneName (3, the drawn name); the index is -1 (0xFFFF) off every
// item. Pointers in add-path and rename are valid only during the send.
//
// "Matching" an item means: the first item from the front whose tool id
// equals `toolId`, or with `byIndex` the item at `index`; no match does
// nothing.
//
// User-interface thread only, the window's thread: the panel's workers
// reach it by posting to the panel.

#include "toolpanel/grid/GridLayout.h"
#include "toolpanel/grid/ListTipWnd.h"
#include "toolpanel/grid/RenameEdit.h"
#include "toolpanel/grid/SkinScrollBar.h"
#include "toolpanel/grid/ToolDropTarget.h"
#include "toolpanel/grid/ToolGridItem.h"

#include "platform/framework/core/CWnd.h"
#include "platform/gfx/Gdiplus.h"

#include <memory>
#include <vector>

// What the notify message's wParam says happened.
constexpr WPARAM GridNotifyClick = 2;
constexpr WPARAM GridNotifyRightClick = 4;
constexpr WPARAM GridNotifyReordered = 5;

// Where the pointer is, in the notify message's high word.
constexpr int GridZoneNone = 1;
constexpr int GridZoneItem = 2;
constexpr int GridZoneName = 3;

class CToolGridCtrl : public CWnd {
public:
    // Fills the cells' layer table.
    CToolGridCtrl();
    ~CToolGridCtrl() override;

    BOOL PreTranslateMessage(MSG* message) override;

    // Set-up, in this order, once.
    // The grid with its rename edit (id 20000), its hidden scroll bar (id
    // 100), its tip and, with `registerDrop`, its drop target.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, BOOL registerDrop);
    void SetScrollBarImage(UINT resourceId, const CString& type, int corner, int minThumb);
    void SetCellSize(int width, int height);
    void SetNotifyMessages(UINT notify, UINT addPath, UINT rename, UINT showHint);
    // Mark images of every cell of the process (see GridItemSettings.h).
    void SetMarkImages(UINT band, UINT hover, UINT busyHover, UINT secondHover, UINT badge, UINT secondBand,
        const CString& type);
    void SetCaptionColor(Gdiplus::ARGB colour);
    void SetHandCursor(HCURSOR cursor);
    void SetIconBox(int x, int y, int width, int height);
    void SetItemBox(int x, int y, int width, int height);
    // Each image that loads replaces the old one; id 0 or a failed load
    // keeps it.
    void SetBackgroundImages(UINT emptyListId, UINT listId, const CString& type);
    // The fill of the whole client area.
    void SetBackgroundColor(COLORREF colour);

    // Items. An index of -1 or the count appends; an index no item has
    // inserts nothing. These return the index asked for (the old count for
    // -1). Inserting, removing and resizing scroll back to the top.
    int AddImageItem(const Gdiplus::Bitmap* image, const CString& caption, const CString& name, int toolId, int index);
    int AddFileItem(const CString& iconPath, const CString& caption, const CString& name, int toolId, int index);
    int InsertItem(int index, CToolGridItem item);
    // TRUE when an item was removed.
    BOOL RemoveItem(int toolId, int index, BOOL byIndex);
    void RemoveAllItems();
    // 0 when no item has the index.
    int GetItemId(int index) const;
    int GetItemCount() const;
    void SetItemProgress(int toolId, int index, int percent, BOOL byIndex);
    void SetItemMarks(int toolId, int index, int badge, int band, BOOL byIndex);
    void SetItemPaused(int paused, int toolId, int index, BOOL byIndex);
    // Shows a name the panel changed, for example one it cleaned after a
    // rename.
    void SetItemName(int toolId, int index, const CString& name, BOOL byIndex);
    void InvalidateItem(int toolId, int index, BOOL byIndex);
    // Opens the edit over the item's name with all of it selected.
    void BeginRename(int toolId, int index, BOOL byIndex);
    // Shows the bar when the content is taller than the client, hides it
    // otherwise; either way the view goes back to the top.
    void UpdateScrollBar();

    // Geometry of the current layout.
    int GetColumnCount() const;
    int GetRowCount() const;
    // (row, column).
    CPoint GetCellPosition(int index) const;
    CPoint GetCellOrigin(int index) const;
    CRect GetCellRect(int index) const;
    int GetScrollOffset() const { return m_scrollOffset; }
    // The name of the item at `index`; empty when there is none.
    CString GetItemName(int index) const;

    // Ids of the grid's own timer and children.
    static constexpr UINT_PTR TipDelayTimer = 1025;
    static constexpr UINT RenameEditId = 20000;
    static constexpr UINT ScrollBarId = 100;

protected:
    BOOL OnEraseBkgnd(CDC* dc);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnSize(UINT kind, int width, int height);
    void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnMouseLeave();
    void OnCaptureChanged(CWnd* window);
    void OnDestroy();
    LRESULT OnRenameCommit(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropDragEnter(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropDragOver(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropDrop(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropDragLeave(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // Each cell in an allocation of its own, so that it never moves while
    // the list changes.
    using ItemList = std::vector<std::unique_ptr<CToolGridItem>>;

    toolpanel::grid::GridLayout Layout() const;
    // The matching item's index; -1 when none matches.
    int FindIndex(int toolId, int index, BOOL byIndex) const;
    // The matching item; null when none matches.
    CToolGridItem* FindItem(int toolId, int index, BOOL byIndex) const;
    int IndexOf(const CToolGridItem* item) const;
    // Removes one item, and every reference to it first.
    void EraseItem(int index);
    void InvalidateBox(const CRect& box);

    // The client area less the bar's strip, with erase.
    void Redraw();
    void ScrollTo(SCROLLINFO& info, int oldPosition);
    bool ScrollBarShown() const;

    void DrawItems(CDC* dc, const CRect& client);
    void DrawDragged(CDC* dc);
    void DrawInsertionMark(CDC* dc) const;

    enum class Pointer { LeftDown = 1, LeftUp = 2, RightUp = 4, Move = 6 };
    void UpdateHover(Pointer event, CPoint point);
    void UpdateInsertionPoint(CPoint point);
    // Ends a press or a drag without moving anything.
    void EndPress();
    // TRUE when the dragged item moved.
    bool MoveDraggedItem();
    LPARAM NotifyPlace() const;

    // Whether a drag's data holds files.
    static bool OffersFiles(WPARAM dropInfo);

    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_leftMargin = 0;
    int m_topMargin = 0;
    int m_horizontalGap = 6;
    int m_verticalGap = 10;
    ItemList m_items;
    BOOL m_trackingLeave = FALSE;
    BOOL m_buttonDown = FALSE;
    CToolGridItem* m_draggedItem = nullptr;
    CToolGridItem* m_pressedItem = nullptr;
    CPoint m_insertionPoint;
    int m_dropIndex = -1;
    HCURSOR m_arrowCursor = nullptr;
    Gdiplus::ARGB m_markPenColour = 0xFF000000;
    int m_markPenWidth = 3;
    COLORREF m_background = 0xFFFFFF;
    std::unique_ptr<Gdiplus::Bitmap> m_listImage;
    std::unique_ptr<Gdiplus::Bitmap> m_emptyImage;
    CPoint m_pressPoint;
    CRenameEdit m_renameEdit;
    CSkinScrollBar m_scrollBar;
    int m_scrollOffset = 0;
    UINT m_notifyMessage = 0;
    UINT m_addPathMessage = 0;
    UINT m_renameMessage = 0;
    UINT m_showHintMessage = 0;
    int m_hoverIndex = -1;
    int m_hoverZone = GridZoneNone;
    CToolDropTarget m_dropTarget;
    BOOL m_filesOver = FALSE;
    CListTipWnd m_tip;
    CToolGridItem* m_tipItem = nullptr;
    CToolGridItem* m_renameItem = nullptr;
    // A rename is open until its first commit; later commits of the same
    // rename (the edit losing the focus as it hides) are not passed on.
    bool m_renameOpen = false;
};
