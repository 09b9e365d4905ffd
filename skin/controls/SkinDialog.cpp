/*
 * Handles the messages of the borderless skinned dialog. OnInitDialog removes the caption and
 * records whether the template has a sizing frame. The empty non-client handlers leave the client
 * area covering the whole window. Mouse messages go to the CDialogCommon helpers for resizing,
 * dragging and double-clicks, OnSize renews the rounded window region, and OnEraseBkgnd paints the
 * colour, the skin pieces and the overlay through one memory bitmap. The setters only store values
 * that these handlers read later.
 */
#include "skin/controls/SkinDialog.h"

#include "platform/framework/gdi/CDC.h"
#include "platform/framework/gdi/CGdiObject.h"
#include "platform/window/core/WindowPlacement.h"

BEGIN_MESSAGE_MAP(CSkinDialog, CDialog)
ON_WM_NCACTIVATE()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_LBUTTONDOWN()
ON_WM_GETMINMAXINFO()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDBLCLK()
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CSkinDialog::CSkinDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent)
{
}

void CSkinDialog::SetRoundCorners(int topLeft, int topRight, int bottomLeft, int bottomRight)
{
    m_corners = { topLeft, topRight, bottomLeft, bottomRight };
}

void CSkinDialog::SetSwallowKeys(BOOL space, BOOL esc, BOOL enter, BOOL help)
{
    m_bSwallowSpace = space;
    m_bSwallowEsc = esc;
    m_bSwallowEnter = enter;
    m_bSwallowHelp = help;
}

void CSkinDialog::SetMinTrackSize(int width, int height)
{
    m_nMinTrackWidth = width;
    m_nMinTrackHeight = height;
}

void CSkinDialog::AddText(const CString& text, const CString& fontFace, Gdiplus::ARGB colour, int x, int y,
    float size, BOOL bold)
{
    SkinTextElement element;
    element.text = text;
    element.fontFace = fontFace;
    element.size = size;
    element.colour = colour;
    // Bold maps to style 1 and plain to 0. A glow size of 0 and shadow FALSE leave only the plain
    // text.
    element.style = bold ? 1 : 0;
    element.glowSize = 0;
    element.glowColour = 0xFF000000;
    element.shadow = FALSE;
    element.shadowDx = 1;
    element.shadowDy = 1;
    element.shadowColour = 0x80000000;
    element.x = static_cast<float>(x);
    element.y = static_cast<float>(y);
    element.width = 300;
    element.height = 30;
    element.alignment = SkinAlignTop | SkinAlignLeft;
    element.relativeToWindow = TRUE;
    element.ellipsis = TRUE;
    InsertText(element);
}

BOOL CSkinDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // SWP_FRAMECHANGED makes the system recompute the frame at once, so the empty OnNcCalcSize
    // takes effect straight away.
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    m_bResizable = (GetStyle() & WS_THICKFRAME) != 0;
    return TRUE;
}

void CSkinDialog::DoDataExchange(CDataExchange*) {}

BOOL CSkinDialog::PreTranslateMessage(MSG* message)
{
    // Returning TRUE drops the key before the dialog's own processing sees it. F1 help is handled
    // separately, in OnHelpInfo.
    if (message->message == WM_KEYDOWN) {
        const WPARAM key = message->wParam;
        if ((key == VK_SPACE && m_bSwallowSpace) || (key == VK_ESCAPE && m_bSwallowEsc)
            || (key == VK_RETURN && m_bSwallowEnter))
            return TRUE;
    }
    return CDialog::PreTranslateMessage(message);
}

// Activation goes ahead without the default handler, so no active or inactive frame is ever
// painted.
BOOL CSkinDialog::OnNcActivate(BOOL)
{
    return TRUE;
}

// The client area is the whole window.
void CSkinDialog::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {}

void CSkinDialog::OnNcPaint() {}

void CSkinDialog::OnLButtonDown(UINT flags, CPoint point)
{
    // Resizing is handled before the drag check, so a press in the resize border of the band
    // resizes first.
    Default();
    // The sizing loop runs to its end before the drag is posted.
    if (m_bResizable)
        OnResizeButtonDown(m_hWnd, point.x, point.y);
    if (InCaptionBand(point))
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CSkinDialog::OnLButtonDblClk(UINT, CPoint point)
{
    OnCaptionDoubleClick(m_hWnd, m_nCaptionHeight, point.x, point.y);
    Default();
}

void CSkinDialog::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // The limits are written into the structure before the default handler runs.
    LimitTrackSize(info);
    Default();
}

void CSkinDialog::OnSize(UINT, int, int)
{
    Default();
    // The region depends on the new size, and every pixel is skin-painted, so the whole window is
    // redrawn.
    ApplyRoundCorners(m_hWnd);
    Invalidate(TRUE);
}

void CSkinDialog::OnMouseMove(UINT flags, CPoint point)
{
    if (!OnResizeHover(m_hWnd, flags, point.x, point.y))
        Default();
}

BOOL CSkinDialog::OnEraseBkgnd(CDC* dc)
{
    RECT client {};
    GetClientRect(&client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    CDC memory;
    CBitmap canvas;
    // If the memory DC or bitmap cannot be made, nothing is painted, yet the message still counts
    // as handled.
    if (!memory.CreateCompatibleDC(dc) || !canvas.CreateCompatibleBitmap(dc, width, height))
        return TRUE;
    CBitmap* previous = memory.SelectObject(&canvas);
    memory.FillSolidRect(&client, m_crBackground);
    DrawImages(m_hWnd, &memory, client.left, client.top, client.right, client.bottom);
    DrawOverlay(&memory);
    dc->BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
    // Reselecting the old bitmap lets CBitmap delete its bitmap when it goes out of scope.
    memory.SelectObject(previous);
    return TRUE;
}

BOOL CSkinDialog::OnHelpInfo(HELPINFO*)
{
    if (m_bSwallowHelp)
        return TRUE;
    // When help is not swallowed, the default handler's result is returned.
    return static_cast<BOOL>(Default());
}
