// The progress bar "msctls_progress32": a 16-bit range, a position and a
// bar drawn in proportion.

#include "platform/window/controls/CommonControls.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/controls/internal/ControlDrawing.h"
#include "platform/window/controls/internal/ControlState.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/painting/Painting.h"

#include <algorithm>

namespace platform::window {

namespace {

constexpr COLORREF kFrameColour = RGB(188, 188, 188);
constexpr COLORREF kTrackColour = RGB(230, 230, 230);
constexpr COLORREF kBarColour = RGB(6, 176, 37);

// Per-window state, starting at a range of 0..100 and a position of 0.
struct ProgressState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
};

void Paint(HWND bar, const ProgressState& state)
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(bar, &paint);
    if (!dc)
        return;
    RECT client {};
    GetClientRect(bar, &client);
    FillColour(dc, client, kTrackColour);
    FrameColour(dc, client, kFrameColour);
    // The inner width leaves out the one-pixel frame on each side.
    int inner = std::max<int>(client.right - 2, 0);
    int span = state.maximum - state.minimum;
    // Worked case: range 0..100, position 25 and a client 202 px wide give inner 200 and filled
    // 50, so the bar covers x 1..51. The 64-bit product keeps large widths from overflowing, and
    // an empty or reversed range fills nothing.
    int filled = span > 0 ? static_cast<int>(static_cast<long long>(state.position - state.minimum) * inner / span) : 0;
    if (filled > 0)
        FillColour(dc, { 1, 1, 1 + filled, client.bottom - 1 }, kBarColour);
    EndPaint(bar, &paint);
}

LRESULT ProgressProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY) {
        ReleaseControlState<ProgressState>(bar);
        return DefWindowProc(bar, message, wParam, lParam);
    }
    ProgressState& state = ControlStateOf<ProgressState>(bar);
    switch (message) {
    case PBM_SETRANGE: {
        // The previous range is packed before it is overwritten, each bound cut to 16 bits.
        LRESULT previous = MAKELPARAM(static_cast<WORD>(state.minimum), static_cast<WORD>(state.maximum));
        // LOWORD and HIWORD give 0..65535, so neither bound is ever negative.
        state.minimum = LOWORD(static_cast<DWORD>(lParam));
        state.maximum = HIWORD(static_cast<DWORD>(lParam));
        // The upper bound max(minimum, maximum) keeps std::clamp's high bound no lower than its
        // low bound. With a range of 50..10, every position becomes 50.
        state.position = std::clamp(state.position, state.minimum, std::max(state.minimum, state.maximum));
        InvalidateRect(bar, nullptr, TRUE);
        return previous;
    }
    case PBM_SETPOS: {
        int previous = state.position;
        // The bar repaints only when the clamped position actually changes.
        state.position = std::clamp(static_cast<int>(wParam), state.minimum, std::max(state.minimum, state.maximum));
        if (state.position != previous)
            InvalidateRect(bar, nullptr, TRUE);
        return previous;
    }
    case PBM_GETPOS:
        return state.position;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        Paint(bar, state);
        return 0;
    default:
        break;
    }
    return DefWindowProc(bar, message, wParam, lParam);
}

} // namespace

WNDPROC ProgressProcedure()
{
    return ProgressProc;
}

} // namespace platform::window
