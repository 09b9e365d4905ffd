#pragma once

// The base of every borderless skinned dialog: no system frame or caption,
// the whole window painted from the skin painter's pieces and texts through
// one off-screen bitmap, a band at the top that drags the window (and
// maximises or restores it on a double-click when the template allows it),
// a 6-pixel resize border when the template has a sizing frame, and
// rounded corners through the window region, renewed at every size change.
//
// A derived dialog adds its skin and sets the caption height and corners in
// its constructor; nothing here needs the window before its first message.
// UI-thread class.

#include "platform/base/CString.h"
#include "platform/framework/dialogs/CDialog.h"
#include "skin/controls/DialogCommon.h"
#include "skin/painter/SkinDrawing.h"

class CSkinDialog : public CDialog, public CSkinDrawing, public CDialogCommon {
public:
    CSkinDialog(UINT templateId, CWnd* parent);
    ~CSkinDialog() override = default;

    // Takes effect at the next mouse message; 0 means no drag band.
    void SetCaptionHeight(int height) { m_nCaptionHeight = height; }
    // Take effect at the next WM_SIZE.
    void SetRoundCorners(int topLeft, int topRight, int bottomLeft, int bottomRight);
    void SetSwallowKeys(BOOL space, BOOL esc, BOOL enter, BOOL help);
    void SetBackgroundColor(COLORREF colour) { m_crBackground = colour; }
    // Used only when both are greater than 0.
    void SetMinTrackSize(int width, int height);
    // A text at (x, y), 300 x 30, top-left aligned, relative to the window,
    // cut with an ellipsis; a text at the same point replaces it.
    void AddText(const CString& text, const CString& fontFace, Gdiplus::ARGB colour, int x, int y, float size,
        BOOL bold);

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

    BOOL OnNcActivate(BOOL active);
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    void OnNcPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnSize(UINT type, int width, int height);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDblClk(UINT flags, CPoint point);
    BOOL OnHelpInfo(HELPINFO* help);

    int m_nCaptionHeight = 0;
    COLORREF m_crBackground = RGB(255, 255, 255);
    BOOL m_bSwallowSpace = TRUE;
    BOOL m_bSwallowEsc = TRUE;
    BOOL m_bSwallowEnter = FALSE;
    // There is no help system: a help request is dropped unless a dialog
    // asks for the default handling.
    BOOL m_bSwallowHelp = TRUE;

private:
    bool InCaptionBand(CPoint point) const { return m_nCaptionHeight != 0 && point.y <= m_nCaptionHeight; }

    DECLARE_MESSAGE_MAP()
};
