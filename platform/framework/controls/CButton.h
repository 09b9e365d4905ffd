#pragma once

// Thin wrappers of the standard button and static controls. An owner-drawn
// control's WM_DRAWITEM, sent to its parent, comes back to its object's
// DrawItem when the parent is a framework window.

#include "platform/framework/core/CWnd.h"
#include "platform/window/controls/Controls.h"

// What both share: WM_DRAWITEM comes back to DrawItem.
class COwnerDrawnControl : public CWnd {
public:
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CButton : public COwnerDrawnControl {
public:
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetState(BOOL pushed);
    // The style bits of the button's own (the low 16 bits).
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
};

class CStatic : public COwnerDrawnControl {
public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

    // The icon of an SS_ICON static; the caller keeps owning it.
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
};
