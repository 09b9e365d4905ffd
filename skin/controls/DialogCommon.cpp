/*
 * Shared helpers for borderless dialogs: the rounded window shape is built corner by corner. The
 * resize handlers map a client point to a border zone through FindResizeZone, then either show its
 * cursor or start the system's sizing loop. The rest answers WM_GETMINMAXINFO and caption double
 * clicks from fields the dialog fills in.
 */
#include "skin/controls/DialogCommon.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "skin/controls/ResizeBorder.h"

namespace {

// Replaces the square in a corner by the ellipse of the corner's diameter.
void RoundOneCorner(HRGN shape, RECT square, RECT ellipse)
{
    HRGN cut = CreateRectRgn(square.left, square.top, square.right, square.bottom);
    // XOR removes the corner square, which lies inside the shape; OR then adds back the ellipse,
    // whose quarter in that square gives the round corner.
    CombineRgn(shape, shape, cut, RGN_XOR);
    DeleteObject(cut);
    HRGN round = CreateEllipticRgn(ellipse.left, ellipse.top, ellipse.right, ellipse.bottom);
    CombineRgn(shape, shape, round, RGN_OR);
    DeleteObject(round);
}

ResizeZone ZoneAt(HWND window, int x, int y)
{
    RECT client {};
    GetClientRect(window, &client);
    return FindResizeZone(x, y, client.right - client.left, client.bottom - client.top);
}

void ShowZoneCursor(const ResizeZone& zone)
{
    SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(zone.cursorId)));
}

} // namespace

HRGN CreateRoundCornerRegion(int width, int height, const CornerDiameters& corners)
{
    const int w = width;
    const int h = height;
    HRGN shape = CreateRectRgn(0, 0, w, h);
    // For topLeft 10 the square {0,0,5,5} is cut and the ellipse {0,0,10,10} added; an odd
    // diameter such as 7 cuts {0,0,3,3}, as a/2 rounds down.
    if (int a = corners.topLeft; a != 0)
        RoundOneCorner(shape, { 0, 0, a / 2, a / 2 }, { 0, 0, a, a });
    // For width 100 and diameter 10 the square {95,0,100,5} is cut and the ellipse {91,0,101,10}
    // added, its right edge one past the window.
    if (int d = corners.topRight; d != 0)
        RoundOneCorner(shape, { w - d / 2, 0, w, d / 2 }, { w - d + 1, 0, w + 1, d });
    if (int b = corners.bottomLeft; b != 0)
        RoundOneCorner(shape, { 0, h - b / 2, b / 2, h }, { 0, h - b, b, h });
    if (int c = corners.bottomRight; c != 0)
        RoundOneCorner(shape, { w - c / 2, h - c / 2, w, h }, { w - c + 1, h - c, w + 1, h });
    return shape;
}

void CDialogCommon::OnResizeButtonDown(HWND window, int x, int y)
{
    const ResizeZone zone = ZoneAt(window, x, y);
    if (zone.hitTest == HTNOWHERE)
        return;
    // The cursor is set before the send because WM_NCLBUTTONDOWN with the zone's hit-test code
    // makes the default procedure run the sizing loop, and SendMessage returns only when that loop
    // ends.
    ShowZoneCursor(zone);
    SendMessage(window, WM_NCLBUTTONDOWN, static_cast<WPARAM>(zone.hitTest),
        MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void CDialogCommon::OnResizeMouseMove(HWND window, int x, int y)
{
    const ResizeZone zone = ZoneAt(window, x, y);
    if (zone.hitTest != HTNOWHERE)
        ShowZoneCursor(zone);
}

BOOL CDialogCommon::OnResizeHover(HWND window, UINT flags, int x, int y)
{
    if (flags != 0 || !m_bResizable)
        return FALSE;
    OnResizeMouseMove(window, x, y);
    return TRUE;
}

void CDialogCommon::ApplyRoundCorners(HWND window)
{
    RECT bounds {};
    if (!GetWindowRect(window, &bounds))
        return;
    // SetWindowRgn takes over the region, so it is not deleted here; TRUE redraws the window in
    // its new shape.
    SetWindowRgn(window, CreateRoundCornerRegion(bounds.right - bounds.left, bounds.bottom - bounds.top, m_corners),
        TRUE);
}

void CDialogCommon::LimitTrackSize(MINMAXINFO* info) const
{
    info->ptMaxSize.x = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXFULLSCREEN);
    info->ptMaxSize.y
        = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    if (m_nMinTrackWidth > 0 && m_nMinTrackHeight > 0) {
        info->ptMinTrackSize.x = m_nMinTrackWidth;
        info->ptMinTrackSize.y = m_nMinTrackHeight;
    }
}

void CDialogCommon::OnCaptionDoubleClick(HWND window, int captionHeight, int, int y)
{
    if ((GetWindowLong(window, GWL_STYLE) & WS_MAXIMIZEBOX) && captionHeight != 0 && y <= captionHeight)
        ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_SHOWMAXIMIZED);
}
