#pragma once

// Thin framework wrappers of the standard controls: each member sends the
// control's message and returns its answer, so the failure values are the
// controls' own (0, FALSE or null for a window that does not exist).

#include "platform/base/CString.h"
#include "platform/framework/core/CRect.h"
#include "platform/framework/core/CWnd.h"
#include "platform/window/controls/CommonControls.h"
#include "platform/window/controls/EditControl.h"
#include "platform/window/controls/ScrollBar.h"

class CEdit : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // An end of -1 selects to the end of the text; unless `noScroll`, the
    // caret is then scrolled into view.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
};

// The read-only multi-line text box; its text is the window text.
class CRichEditCtrl : public CWnd {
};

class CProgressCtrl : public CWnd {
public:
    void SetRange(short lower, short upper);
    // The previous position.
    int SetPos(int position);
    int GetPos() const;
};

class CTreeCtrl : public CWnd {
public:
    // Null when the item could not be made (only root items exist).
    HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM insertAfter = TVI_LAST);
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    // 0 for an item that does not exist.
    DWORD_PTR GetItemData(HTREEITEM item) const;
    CString GetItemText(HTREEITEM item) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    // Checked means state image 2; FALSE for an item that does not exist.
    BOOL GetCheck(HTREEITEM item) const;
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    // The item under a client point, with the TVHT_* flags when asked.
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    // The previous height.
    SHORT SetItemHeight(SHORT height);
    SHORT GetItemHeight() const;
    UINT GetCount() const;
};

class CToolTipCtrl : public CWnd {
public:
    using CWnd::Create;
    // A hidden popup owned by `parent`'s top-level window.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // With no rectangle and id 0 the tool is the window itself
    // (TTF_IDISHWND); FALSE when it could not be added.
    BOOL AddTool(CWnd* window, LPCSTR text, LPCRECT rect = nullptr, UINT_PTR id = 0);
    void Activate(BOOL activate);
    void UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id = 0);
    void RelayEvent(LPMSG message);
    void SetTipTextColor(COLORREF colour);
    void SetTipBkColor(COLORREF colour);
    // Empty for an unknown tool.
    void GetText(CString& text, CWnd* window, UINT_PTR id = 0) const;
    int GetToolCount() const;
};

class CScrollBar : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void ShowScrollBar(BOOL show = TRUE);
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
};
