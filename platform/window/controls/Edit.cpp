// The single-line "Edit" control.

#include "platform/window/controls/EditControl.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/controls/internal/ControlDrawing.h"
#include "platform/window/controls/internal/ControlState.h"
#include "platform/window/controls/internal/EditBuffer.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"

#include <algorithm>

namespace platform::window {

namespace {

// The selected run is filled with kSelectionColour and redrawn in kSelectedTextColour. The other
// text keeps whatever text colour the DC holds after the parent's WM_CTLCOLOR reply.
constexpr COLORREF kSelectionColour = RGB(0, 120, 215);
constexpr COLORREF kSelectedTextColour = RGB(255, 255, 255);
// Gap in pixels at each side of the text; TextOrigin subtracts it twice from the width to get the
// room for text.
constexpr int kMargin = 1;

DWORD StyleOf(HWND edit)
{
    return static_cast<DWORD>(GetWindowLong(edit, GWL_STYLE));
}

// DefWindowProc is called directly so that EditProc's own WM_SETTEXT case, which itself calls
// StoreText, is not re-entered. The window text then matches the buffer, so WM_GETTEXT answers the
// current text.
void StoreText(HWND edit, const EditBuffer& buffer)
{
    DefWindowProc(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(buffer.text().c_str()));
    InvalidateRect(edit, nullptr, TRUE);
}

// Where the text starts: aligned as the style asks while it fits, else
// scrolled so that the caret stays in view.
int TextOrigin(HDC dc, HWND edit, const EditBuffer& buffer, int width)
{
    // Worked case: text 200 px wide in a 100 px box gives room 98. With the caret 150 px in, the
    // origin is 1 - (150 - 98 + 1) = -52. Paint then draws the caret at -52 + 150 = 98, the last
    // pixel inside the room. With the caret 50 px in, the origin stays 1.
    int textWidth = TextWidth(dc, buffer.text());
    int room = width - 2 * kMargin;
    if (textWidth > room) {
        int caretX = TextWidth(dc, std::string_view(buffer.text()).substr(0, buffer.caret()));
        return kMargin - std::max(0, caretX - room + 1);
    }
    DWORD style = StyleOf(edit);
    // Centring ignores the margin: width 100 and text 40 px start the text at 30.
    if (style & ES_CENTER)
        return (width - textWidth) / 2;
    if (style & ES_RIGHT)
        return width - kMargin - textWidth;
    return kMargin;
}

void Paint(HWND edit, const EditBuffer& buffer)
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(edit, &paint);
    if (!dc)
        return;
    RECT client {};
    GetClientRect(edit, &client);
    SelectControlFont(edit, dc);
    // Read-only edits ask the parent for static colours, and writable ones for edit colours.
    UINT kind = (StyleOf(edit) & ES_READONLY) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    // A null brush leaves the background unpainted, since WM_ERASEBKGND skips erasing.
    auto brush = reinterpret_cast<HBRUSH>(SendMessage(GetParent(edit), kind, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit)));
    if (brush)
        FillRect(dc, &client, brush);

    std::string_view text = buffer.text();
    // The selection may run in either direction, so it is put in order before drawing.
    size_t from = std::min(buffer.selectionStart(), buffer.selectionEnd());
    size_t to = std::max(buffer.selectionStart(), buffer.selectionEnd());
    bool focused = GetFocus() == edit;
    int x = TextOrigin(dc, edit, buffer, client.right);
    // Without focus the selection is never highlighted; the caret shows only when the edit is
    // focused and nothing is selected.
    if (!focused || from == to) {
        DrawTextAt(dc, text, x, client);
        if (focused) {
            int caretX = x + TextWidth(dc, text.substr(0, buffer.caret()));
            // The caret is a one-pixel black line, inset one pixel from the top and the bottom.
            FillColour(dc, { caretX, client.top + 1, caretX + 1, client.bottom - 1 }, RGB(0, 0, 0));
        }
    } else {
        // The three runs are drawn one after another, each starting where the previous run's
        // measured width ends.
        int selectionX = x + TextWidth(dc, text.substr(0, from));
        int afterX = selectionX + TextWidth(dc, text.substr(from, to - from));
        DrawTextAt(dc, text.substr(0, from), x, client);
        FillColour(dc, { selectionX, client.top, afterX, client.bottom }, kSelectionColour);
        COLORREF previous = SetTextColor(dc, kSelectedTextColour);
        DrawTextAt(dc, text.substr(from, to - from), selectionX, client);
        SetTextColor(dc, previous);
        DrawTextAt(dc, text.substr(to), afterX, client);
    }
    EndPaint(edit, &paint);
}

// WM_NCDESTROY is handled before ControlStateOf, so on the last message the buffer is released and
// not fetched.
LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY) {
        ReleaseControlState<EditBuffer>(edit);
        return DefWindowProc(edit, message, wParam, lParam);
    }
    EditBuffer& buffer = ControlStateOf<EditBuffer>(edit);
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // Only the buffer is set here; this case does not call StoreText.
        buffer.SetText(create && create->lpszName ? create->lpszName : "");
        return 0;
    }
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCSTR>(lParam);
        buffer.SetText(text ? text : "");
        StoreText(edit, buffer);
        return TRUE;
    }
    case WM_CHAR:
        if (StyleOf(edit) & ES_READONLY)
            return 0;
        // The window text is updated and repainted only when the buffer reports that the typed
        // byte changed the text.
        if (buffer.Type(static_cast<unsigned char>(wParam)) == EditBuffer::Typed::Changed)
            StoreText(edit, buffer);
        return 0;
    case EM_GETSEL: {
        // The DWORD outputs carry the full positions, but the packed result keeps 16 bits of each:
        // a start of 70000 packs as 4464.
        auto start = static_cast<DWORD>(std::min(buffer.selectionStart(), buffer.selectionEnd()));
        auto end = static_cast<DWORD>(std::max(buffer.selectionStart(), buffer.selectionEnd()));
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = end;
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    case EM_SETSEL:
        // Both values go through int first, so -1 reaches Select as -1 and not as a large unsigned
        // value.
        buffer.Select(static_cast<long>(static_cast<int>(wParam)), static_cast<long>(static_cast<int>(lParam)));
        InvalidateRect(edit, nullptr, TRUE);
        return 0;
    case EM_SCROLLCARET:
        // The view follows the caret whenever the edit paints.
        InvalidateRect(edit, nullptr, TRUE);
        return TRUE;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // A click only takes focus; it does not move the caret or the selection.
    case WM_LBUTTONDOWN:
        SetFocus(edit);
        return 0;
    // The caret and the selection show only while focused, so a change of focus repaints.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(edit, nullptr, TRUE);
        return 0;
    // Paint fills the client area itself, so erasing is skipped.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        Paint(edit, buffer);
        return 0;
    default:
        break;
    }
    return DefWindowProc(edit, message, wParam, lParam);
}

} // namespace

// Gives SystemClasses the procedure to register under "Edit".
WNDPROC EditProcedure()
{
    return EditProc;
}

} // namespace platform::window
