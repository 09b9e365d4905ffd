/*
 * Owner-drawn link control: PreSubclassWindow builds the normal and hover fonts and adds the
 * notify and owner-draw styles. The mouse handlers track hover and press in m_bHover and
 * m_bPressed and redraw through RedrawParentArea. Both paint paths draw the look those flags
 * choose. A release over the control after a press on it either posts WM_COMMAND to the parent or
 * opens the address.
 */
#include "skin/controls/Hyperlink.h"

#include "platform/framework/gdi/CDC.h"
#include "platform/gfx/Gdi.h"
#include "platform/kernel/ShellExecute.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"
#include "skin/controls/WebAddress.h"

BEGIN_MESSAGE_MAP(CHyperlink, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_ERASEBKGND()
ON_WM_SETCURSOR()
ON_MESSAGE(WM_MOUSELEAVE, &CHyperlink::OnMouseLeave)
END_MESSAGE_MAP()

CHyperlink::~CHyperlink()
{
    if (m_hHoverFont)
        DeleteObject(m_hHoverFont);
    if (m_hNormalFont)
        DeleteObject(m_hNormalFont);
}

void CHyperlink::SetColors(COLORREF normal, COLORREF hover, COLORREF pressed)
{
    m_crNormal = normal;
    m_crHover = hover;
    m_crPressed = pressed;
}

void CHyperlink::SetUnderline(BOOL normalUnderlined, BOOL hoverUnderlined)
{
    m_bNormalUnderline = normalUnderlined;
    m_bHoverUnderline = hoverUnderlined;
    if (!m_hWnd)
        return;
    RebuildFonts();
    RedrawParentArea();
}

void CHyperlink::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    RebuildFonts();
    // SS_NOTIFY lets the static receive mouse messages at all; SS_OWNERDRAW routes its drawing to
    // DrawItem.
    ModifyStyle(0, SS_NOTIFY | SS_OWNERDRAW);
}

void CHyperlink::RebuildFonts()
{
    CreateLinkFont(m_hNormalFont, m_bNormalUnderline);
    CreateLinkFont(m_hHoverFont, m_bHoverUnderline);
}

void CHyperlink::CreateLinkFont(HFONT& slot, BOOL underline)
{
    if (slot)
        DeleteObject(slot);
    slot = nullptr;
    HFONT windowFont = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    // A static without a font of its own draws in the default GUI font.
    if (!windowFont)
        windowFont = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONT description {};
    // If the font cannot be read, the slot stays null and DrawLinkText keeps the DC's current
    // font.
    if (!GetObject(windowFont, sizeof(description), &description))
        return;
    description.lfUnderline = underline ? 1 : 0;
    slot = CreateFontIndirect(&description);
}

void CHyperlink::DrawLinkText(HDC dc, const RECT& rect, COLORREF colour, HFONT font)
{
    SetBkMode(dc, TRANSPARENT);
    char text[512] {};
    ::GetWindowText(m_hWnd, text, sizeof(text));
    if (colour != kColourNotSet)
        SetTextColor(dc, colour);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    RECT area = rect;
    DrawText(dc, text, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (previous)
        SelectObject(dc, previous);
}

void CHyperlink::DrawCurrentLook(HDC dc, const RECT& rect)
{
    // The pressed look uses the hover font, so underlining follows the hover choice while the link
    // is pressed.
    if (m_bPressed)
        DrawLinkText(dc, rect, m_crPressed, m_hHoverFont);
    else if (m_bHover)
        DrawLinkText(dc, rect, m_crHover, m_hHoverFont);
    else
        DrawLinkText(dc, rect, m_crNormal, m_hNormalFont);
}

void CHyperlink::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    DrawCurrentLook(drawItem->hDC, drawItem->rcItem);
}

void CHyperlink::OnPaint()
{
    CPaintDC dc(this);
    RECT client {};
    GetClientRect(&client);
    DrawCurrentLook(dc.GetSafeHdc(), client);
}

void CHyperlink::RedrawParentArea()
{
    Invalidate(TRUE);
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return;
    RECT area {};
    GetWindowRect(&area);
    // The text is drawn transparently, so the parent's background under the control must repaint
    // to erase the old look; the window rectangle's two corners are mapped from screen to parent
    // client coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&area), 2);
    ::InvalidateRect(parent, &area, TRUE);
}

void CHyperlink::OnLButtonDown(UINT flags, CPoint point)
{
    m_bPressed = TRUE;
    RedrawParentArea();
    // Capture makes the button-up arrive here even when the pointer has left the control.
    SetCapture();
}

void CHyperlink::OnLButtonUp(UINT flags, CPoint point)
{
    // The static's own click notice is left out: the link sends its own,
    // and only for a click that began on it.
    const BOOL wasPressed = m_bPressed;
    m_bPressed = FALSE;
    RedrawParentArea();
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    POINT screen { point.x, point.y };
    ClientToScreen(&screen);
    // A click counts only when the press began on the link and the release is over it; a release
    // elsewhere just restores the normal look.
    if (!wasPressed || WindowFromPoint(screen) != m_hWnd)
        return;
    // Only the value 1 notifies the parent; any other value opens the address.
    if (m_nNotifyParent == 1)
        ::PostMessage(::GetParent(m_hWnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()),
            reinterpret_cast<LPARAM>(m_hWnd));
    else
        OpenUrl(m_strUrl);
}

void CHyperlink::OpenUrl(const CString& url)
{
    if (!IsWebAddress(url))
        return;
    ShellExecute(nullptr, "open", url.GetString(), nullptr, nullptr, SW_SHOW);
}

void CHyperlink::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bPressed && ::GetCapture() == m_hWnd) {
        RedrawParentArea();
    } else if (!m_bHover) {
        TRACKMOUSEEVENT track { sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT };
        // Hover is set only when leave tracking was armed, so a WM_MOUSELEAVE will clear it;
        // tracking ends with that message, so the next move arms it again.
        if (TrackMouseEvent(&track)) {
            m_bHover = TRUE;
            RedrawParentArea();
        }
    }
    Default();
}

BOOL CHyperlink::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here, so the parent's background shows through behind the transparent
    // text.
    return TRUE;
}

BOOL CHyperlink::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_hHoverCursor) {
        SetCursor(m_hHoverCursor);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

LRESULT CHyperlink::OnMouseLeave(WPARAM, LPARAM)
{
    m_bHover = FALSE;
    RedrawParentArea();
    return 1;
}
