#pragma once

// The borderless popup that shows an item's full name near the pointer:
// a one-pixel black frame around a pale yellow field with the text in
// 宋体 9. The grid makes it once, as a member, and destroys it with
// itself; the window's end never frees the object.
//
// User-interface thread only.

#include "platform/base/CString.h"
#include "platform/framework/core/CFrameWnd.h"
#include "platform/gfx/GdiplusTypes.h"

class CListTipWnd : public CFrameWnd {
public:
    CListTipWnd() = default;
    ~CListTipWnd() override;

    // A hidden popup owned by `parent`'s top-level window; FALSE when it
    // could not be made.
    BOOL CreateTip(CWnd* parent);
    // Shows `text` 20 pixels below the cursor, 7 pixels wide per byte, without
    // taking the activation.
    void ShowTip(const CString& text);
    void HideTip();

    const CString& Text() const { return m_text; }

protected:
    BOOL OnEraseBkgnd(CDC* dc);
    // The tip lives inside its grid.
    void PostNcDestroy() override {}

    DECLARE_MESSAGE_MAP()

private:
    CString m_text;
    COLORREF m_background = RGB(255, 255, 225);
    Gdiplus::ARGB m_textColour = 0xFF000000;
};
