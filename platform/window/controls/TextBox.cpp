// The rich edit class as the system uses it: a read-only multi-line text
// box with a vertical scroll bar. Lines break at CR LF (a lone LF or CR
// counts too); long lines are cut at the box's edge, not wrapped.

#include "platform/window/controls/EditControl.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/controls/internal/ControlDrawing.h"
#include "platform/window/controls/internal/ControlState.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::window {

namespace {

// Width of the scroll bar, and the height of each arrow box.
constexpr int kBarWidth = 16;
constexpr int kMargin = 2;
// Lines scrolled for each WHEEL_DELTA of wheel movement.
constexpr int kWheelLines = 3;
constexpr COLORREF kTrackColour = RGB(240, 240, 240);
constexpr COLORREF kPartColour = RGB(205, 205, 205);

// lines holds the split text; top is the index of the first shown line, which ScrollTo keeps
// within 0..maxTop.
struct TextBoxState {
    std::vector<std::string> lines;
    int top = 0;
};

// "a\r\nb\n" gives "a" and "b"; "a\r\r" gives "a" and one empty line; empty text gives one empty
// line.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines(1);
    for (size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    // A final line break ends the last line rather than starting another.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

// The height of "0" in the control's font, measured in a fresh DC. It is at least 1, so later
// divisions by it never divide by zero.
int LineHeight(HWND box)
{
    HDC dc = GetDC(box);
    SelectControlFont(box, dc);
    RECT extent {};
    DrawText(dc, "0", 1, &extent, DT_SINGLELINE | DT_CALCRECT);
    ReleaseDC(box, dc);
    return std::max<int>(extent.bottom - extent.top, 1);
}

struct Layout {
    RECT client {};
    int lineHeight = 1;
    int visibleLines = 1;
    int maxTop = 0;
    bool hasBar = false;
    RECT up {};
    RECT down {};
    RECT thumb {};
};

Layout LayoutOf(HWND box, const TextBoxState& state)
{
    Layout layout;
    GetClientRect(box, &layout.client);
    layout.lineHeight = LineHeight(box);
    // A client 100 px high with 16 px lines shows (100 - 4) / 16 = 6 lines.
    layout.visibleLines = std::max<int>((layout.client.bottom - 2 * kMargin) / layout.lineHeight, 1);
    int count = static_cast<int>(state.lines.size());
    // With 20 lines and 6 visible, maxTop is 14; the bar appears only when the text can scroll.
    layout.maxTop = std::max(count - layout.visibleLines, 0);
    layout.hasBar = layout.maxTop > 0;
    if (layout.hasBar) {
        LONG left = layout.client.right - kBarWidth;
        LONG height = layout.client.bottom;
        // Each arrow is at most kBarWidth high and at most half the height, so the two arrows
        // never overlap in a short box.
        layout.up = { left, 0, layout.client.right, std::min<LONG>(kBarWidth, height / 2) };
        layout.down = { left, std::max<LONG>(height - kBarWidth, height / 2), layout.client.right, height };
        LONG track = layout.down.top - layout.up.bottom;
        // For height 100, track 68, 6 of 20 lines visible: thumb 68 * 6 / 20 = 20 px, kept within
        // 8..track. At top 7 of 14 the thumb starts at 16 + 48 * 7 / 14 = 40.
        LONG thumbLength = std::max<LONG>(track * layout.visibleLines / count, 8);
        thumbLength = std::min(thumbLength, track);
        // This branch runs only when maxTop is above zero, so the division is defined.
        LONG thumbTop = layout.up.bottom + (track - thumbLength) * state.top / layout.maxTop;
        layout.thumb = { left + 2, thumbTop, layout.client.right - 2, thumbTop + thumbLength };
    }
    return layout;
}

void ScrollTo(HWND box, TextBoxState& state, int top)
{
    // The layout is recomputed so the clamp follows the current size and font; a scroll that
    // changes nothing does not repaint.
    int clamped = std::clamp(top, 0, LayoutOf(box, state).maxTop);
    if (clamped != state.top) {
        state.top = clamped;
        InvalidateRect(box, nullptr, TRUE);
    }
}

void Paint(HWND box, const TextBoxState& state)
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(box, &paint);
    if (!dc)
        return;
    Layout layout = LayoutOf(box, state);
    FillColour(dc, layout.client, RGB(255, 255, 255));
    SelectControlFont(box, dc);
    SetTextColor(dc, RGB(0, 0, 0));
    int textRight = layout.hasBar ? layout.client.right - kBarWidth : layout.client.right;
    // The row equal to visibleLines is drawn too, showing a partly visible line at the bottom.
    for (int row = 0; row <= layout.visibleLines; ++row) {
        size_t line = static_cast<size_t>(state.top + row);
        if (line >= state.lines.size())
            break;
        // Each band stops at the bar, so long lines are cut there.
        RECT band { kMargin, kMargin + row * layout.lineHeight, textRight, kMargin + (row + 1) * layout.lineHeight };
        DrawTextAt(dc, state.lines[line], kMargin, band);
    }
    if (layout.hasBar) {
        FillColour(dc, { textRight, 0, layout.client.right, layout.client.bottom }, kTrackColour);
        FillColour(dc, layout.up, kPartColour);
        FillColour(dc, layout.down, kPartColour);
        FillColour(dc, layout.thumb, RGB(166, 166, 166));
    }
    EndPaint(box, &paint);
}

// A press on the bar: the arrows scroll a line, the track a page.
void PressBar(HWND box, TextBoxState& state, POINT point)
{
    Layout layout = LayoutOf(box, state);
    // Presses left of the bar are ignored. A press on the thumb matches no case below, so the
    // thumb does nothing.
    if (!layout.hasBar || point.x < layout.up.left)
        return;
    if (point.y < layout.up.bottom)
        ScrollTo(box, state, state.top - 1);
    else if (point.y >= layout.down.top)
        ScrollTo(box, state, state.top + 1);
    else if (point.y < layout.thumb.top)
        ScrollTo(box, state, state.top - layout.visibleLines);
    else if (point.y >= layout.thumb.bottom)
        ScrollTo(box, state, state.top + layout.visibleLines);
}

LRESULT TextBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    // State is released on the last message rather than fetched.
    if (message == WM_NCDESTROY) {
        ReleaseControlState<TextBoxState>(box);
        return DefWindowProc(box, message, wParam, lParam);
    }
    TextBoxState& state = ControlStateOf<TextBoxState>(box);
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        state.lines = SplitLines(create && create->lpszName ? create->lpszName : "");
        return 0;
    }
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCSTR>(lParam);
        state.lines = SplitLines(text ? text : "");
        // New text scrolls back to the top. The default procedure stores the window text so that
        // WM_GETTEXT answers it.
        state.top = 0;
        DefWindowProc(box, message, wParam, lParam);
        InvalidateRect(box, nullptr, TRUE);
        return TRUE;
    }
    // The box is read-only, so typed characters are dropped.
    case WM_CHAR:
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_MOUSEWHEEL:
        // Wheel deltas of 120 and -240 scroll by -3 and +6 lines. Integer division makes a delta
        // under WHEEL_DELTA scroll nothing.
        ScrollTo(box, state, state.top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelLines);
        return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double-click;
    // handling both makes every press scroll.
    case WM_LBUTTONDBLCLK:
        SetFocus(box);
        PressBar(box, state, { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        Paint(box, state);
        return 0;
    default:
        break;
    }
    return DefWindowProc(box, message, wParam, lParam);
}

} // namespace

// Gives SystemClasses the procedure to register under RICHEDIT_CLASSA.
WNDPROC TextBoxProcedure()
{
    return TextBoxProc;
}

} // namespace platform::window
