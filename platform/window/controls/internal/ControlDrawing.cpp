/*
 * Small GDI helpers shared by the standard controls: measuring and drawing text in the control's
 * font, solid fills and one-pixel frames, and check box, radio button and push button faces built
 * from those fills. Each fill creates and deletes its own brush, so callers hold no GDI objects
 * between calls. Text widths come from DrawText with DT_CALCRECT, which measures without drawing.
 */
#include "platform/window/controls/internal/ControlDrawing.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/core/Messaging.h"

#include <string>

namespace platform::window {

void SelectControlFont(HWND control, HDC dc)
{
    // A null font from WM_GETFONT leaves the DC's current font selected.
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0)))
        SelectObject(dc, font);
}

int TextWidth(HDC dc, std::string_view text)
{
    // Empty text returns 0 without touching the DC.
    if (text.empty())
        return 0;
    std::string copy(text);
    RECT extent {};
    DrawText(dc, copy.c_str(), static_cast<int>(copy.size()), &extent, DT_SINGLELINE | DT_CALCRECT);
    return extent.right - extent.left;
}

void FillColour(HDC dc, const RECT& rect, COLORREF colour)
{
    // A brush is created and deleted on every call.
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void FrameColour(HDC dc, const RECT& rect, COLORREF colour)
{
    // Top, bottom, left and right strips, each one pixel thick and inside rect; the corners get
    // painted twice.
    FillColour(dc, { rect.left, rect.top, rect.right, rect.top + 1 }, colour);
    FillColour(dc, { rect.left, rect.bottom - 1, rect.right, rect.bottom }, colour);
    FillColour(dc, { rect.left, rect.top, rect.left + 1, rect.bottom }, colour);
    FillColour(dc, { rect.right - 1, rect.top, rect.right, rect.bottom }, colour);
}

void DrawTextAt(HDC dc, std::string_view text, int x, const RECT& rect)
{
    if (text.empty())
        return;
    std::string copy(text);
    // As wide as the text, so that text scrolled in from the left keeps its
    // place; the DC's clip still cuts it at the control's edge.
    RECT box { x, rect.top, x + TextWidth(dc, copy) + 1, rect.bottom };
    // Transparent mode lets the text lie over the selection fill or background already drawn.
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, copy.c_str(), static_cast<int>(copy.size()), &box, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

void DrawCheckBox(HDC dc, const RECT& cell, bool checked)
{
    // Centres the 13-pixel box: in a 16-pixel cell the offset is (16 - 13) / 2 = 1.
    int x = cell.left + (cell.right - cell.left - kCheckBoxSize) / 2;
    int y = cell.top + (cell.bottom - cell.top - kCheckBoxSize) / 2;
    RECT box { x, y, x + kCheckBoxSize, y + kCheckBoxSize };
    FillColour(dc, box, RGB(255, 255, 255));
    FrameColour(dc, box, RGB(51, 51, 51));
    if (!checked)
        return;
    // A tick: down to the right for three steps, then up for five.
    for (int step = 0; step < 3; ++step)
        FillColour(dc, { x + 3 + step, y + 5 + step, x + 5 + step, y + 7 + step }, RGB(0, 0, 0));
    // Each step paints a 2 by 2 square; the second stroke starts at (x + 5, y + 7), where the
    // first one ends, and climbs to (x + 9, y + 3).
    for (int step = 0; step < 5; ++step)
        FillColour(dc, { x + 5 + step, y + 7 - step, x + 7 + step, y + 9 - step }, RGB(0, 0, 0));
}

void DrawPushButtonFace(HDC dc, const RECT& rect, bool pushed, bool isDefault)
{
    RECT face = rect;
    // The default button's frame takes the outer pixel, so the face is drawn one pixel inside it.
    if (isDefault) {
        FrameColour(dc, face, RGB(0, 0, 0));
        face = { face.left + 1, face.top + 1, face.right - 1, face.bottom - 1 };
    }
    // A face under 2 pixels across is left undrawn.
    if (face.right - face.left < 2 || face.bottom - face.top < 2)
        return;
    FillColour(dc, face, RGB(240, 240, 240));
    // Pushing swaps the edge shades: top and left turn grey and bottom and right turn white, so
    // the face looks sunken.
    const COLORREF light = pushed ? RGB(160, 160, 160) : RGB(255, 255, 255);
    const COLORREF dark = pushed ? RGB(255, 255, 255) : RGB(105, 105, 105);
    FillColour(dc, { face.left, face.top, face.right - 1, face.top + 1 }, light);
    FillColour(dc, { face.left, face.top, face.left + 1, face.bottom - 1 }, light);
    FillColour(dc, { face.left, face.bottom - 1, face.right, face.bottom }, dark);
    FillColour(dc, { face.right - 1, face.top, face.right, face.bottom }, dark);
}

void DrawRadioButton(HDC dc, const RECT& cell, bool checked)
{
    const int x = cell.left + (cell.right - cell.left - kCheckBoxSize) / 2;
    const int y = cell.top + (cell.bottom - cell.top - kCheckBoxSize) / 2;
    // Pixel centres against the circle's centre, in half pixels.
    for (int row = 0; row < kCheckBoxSize; ++row) {
        for (int column = 0; column < kCheckBoxSize; ++column) {
            // Column 0 gives dx -12 and column 6 gives 0, so the middle pixel sits on the circle's
            // centre.
            const int dx = 2 * column + 1 - kCheckBoxSize;
            const int dy = 2 * row + 1 - kCheckBoxSize;
            const int distance = dx * dx + dy * dy;
            COLORREF colour = 0;
            // Distances are squared half pixels: the corner at row 0, column 0 has 144 + 144 = 288
            // and is skipped, while row 6, column 0 has 144 and falls in the outline ring.
            if (distance > 13 * 13)
                continue;
            if (distance > 11 * 11)
                colour = RGB(51, 51, 51);
            else if (checked && distance <= 5 * 5)
                colour = RGB(0, 0, 0);
            else
                colour = RGB(255, 255, 255);
            FillColour(dc, { x + column, y + row, x + column + 1, y + row + 1 }, colour);
        }
    }
}

} // namespace platform::window
