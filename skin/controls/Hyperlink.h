#pragma once

// A static text control of a dialog template turned into a link: its text
// is drawn transparently in a colour and font that follow the pointer
// (normal, hovered, pressed), and a click either tells the parent, like a
// button would, or opens the link's address in the browser.
//
// UI-thread class. Only http and https addresses are ever opened.

#include "platform/base/CString.h"
#include "platform/framework/controls/CButton.h"

constexpr COLORREF kColourNotSet = static_cast<COLORREF>(-1);

class CHyperlink : public CStatic {
public:
    CHyperlink() = default;
    ~CHyperlink() override;

    // -1 leaves the DC's text colour as it is in that look.
    void SetColors(COLORREF normal, COLORREF hover, COLORREF pressed);
    // Rebuilds both fonts from the window's font and redraws; before the
    // window is subclassed only the choice is kept.
    void SetUnderline(BOOL normalUnderlined, BOOL hoverUnderlined);
    // 1: a click posts WM_COMMAND (code 0) to the parent instead of
    // opening the address.
    void SetNotifyParent(int notify) { m_nNotifyParent = notify; }
    void SetHoverCursor(HCURSOR cursor) { m_hHoverCursor = cursor; }
    void SetUrl(const CString& url) { m_strUrl = url; }

    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    void PreSubclassWindow() override;

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    LRESULT OnMouseLeave(WPARAM, LPARAM);

private:
    void DrawLinkText(HDC dc, const RECT& rect, COLORREF colour, HFONT font);
    void DrawCurrentLook(HDC dc, const RECT& rect);
    void OpenUrl(const CString& url);
    void RedrawParentArea();
    void CreateLinkFont(HFONT& slot, BOOL underline);
    void RebuildFonts();

    COLORREF m_crNormal = kColourNotSet;
    COLORREF m_crHover = kColourNotSet;
    COLORREF m_crPressed = kColourNotSet;
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    CString m_strUrl;
    HFONT m_hHoverFont = nullptr;
    HFONT m_hNormalFont = nullptr;
    HCURSOR m_hHoverCursor = nullptr;
    int m_nNotifyParent = 0;
    BOOL m_bNormalUnderline = FALSE;
    BOOL m_bHoverUnderline = TRUE;

    DECLARE_MESSAGE_MAP()
};
