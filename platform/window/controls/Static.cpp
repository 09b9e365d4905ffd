/*
 * Paints and handles the "Static" window class in three ways, chosen by the style's type field.
 * Owner-draw statics hand their painting to the parent through WM_DRAWITEM. Icon statics draw the
 * icon that STM_SETICON stores in extra window slot 0. Text statics draw their window text on one
 * line over the parent's WM_CTLCOLORSTATIC brush. A click reaches the parent as STN_CLICKED only
 * under SS_NOTIFY; without it the control is transparent to hit tests. StaticProcedure hands the
 * procedure to class registration, which reserves one LONG_PTR of extra bytes for the icon slot.
 */
#include "platform/window/controls/Controls.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/painting/Painting.h"

namespace platform::window {

namespace {

// The extra slot holding an icon static's icon.
constexpr int kIconSlot = 0;

// The type is compared for exact values under SS_TYPEMASK; SS_NOTIFY (0x100) lies outside the
// mask, so it never changes the type.
DWORD TypeOf(HWND control)
{
    return static_cast<DWORD>(GetWindowLong(control, GWL_STYLE)) & SS_TYPEMASK;
}

void Paint(HWND control)
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(control, &paint);
    if (!dc)
        return;
    RECT client {};
    GetClientRect(control, &client);
    HWND parent = GetParent(control);
    // itemID and itemState stay zero; the parent gets the whole client rectangle and the paint DC,
    // and must not end the paint itself.
    if (TypeOf(control) == SS_OWNERDRAW) {
        DRAWITEMSTRUCT item {};
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = control;
        item.hDC = dc;
        item.rcItem = client;
        SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    } else if (TypeOf(control) == SS_ICON) {
        // The icon is drawn at the top-left corner and is never centred; with no icon set, nothing
        // is drawn.
        if (HICON icon = reinterpret_cast<HICON>(GetWindowLongPtr(control, kIconSlot)))
            DrawIcon(dc, 0, 0, icon);
    } else {
        if (HFONT font = reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0)))
            SelectObject(dc, font);
        // The parent chooses colours and background (a null brush keeps
        // what lies beneath).
        HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
        if (brush)
            FillRect(dc, &client, brush);
        // Text longer than 511 bytes is cut, since GetWindowText keeps room for the terminator.
        char text[512] = {};
        GetWindowText(control, text, sizeof(text));
        // Every type other than SS_CENTER and SS_RIGHT, including SS_LEFT, is drawn left-aligned.
        UINT align = TypeOf(control) == SS_CENTER ? DT_CENTER : TypeOf(control) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
        DrawText(dc, text, -1, &client, DT_SINGLELINE | align);
    }
    EndPaint(control, &paint);
}

LRESULT StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        // Without SS_NOTIFY a static lets the mouse through to what lies
        // beneath.
        if (!(GetWindowLong(control, GWL_STYLE) & SS_NOTIFY))
            return HTTRANSPARENT;
        break;
    case WM_LBUTTONUP:
        // The notification is sent on button release, with the control ID in the low word and
        // STN_CLICKED in the high word of wParam.
        if (GetWindowLong(control, GWL_STYLE) & SS_NOTIFY)
            SendMessage(GetParent(control), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), STN_CLICKED),
                reinterpret_cast<LPARAM>(control));
        // The release is consumed in every case and never reaches default processing.
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    // The default procedure stores the text first, so the repaint reads the new text through
    // GetWindowText.
    case WM_SETTEXT: {
        LRESULT result = DefWindowProc(control, message, wParam, lParam);
        InvalidateRect(control, nullptr, TRUE);
        return result;
    }
    case STM_SETICON: {
        // The caller keeps owning both icons: the previous one is returned and not destroyed here.
        LRESULT previous = SetWindowLongPtr(control, kIconSlot, static_cast<LONG_PTR>(wParam));
        InvalidateRect(control, nullptr, TRUE);
        return previous;
    }
    case STM_GETICON:
        return GetWindowLongPtr(control, kIconSlot);
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        Paint(control);
        return 0;
    default:
        break;
    }
    return DefWindowProc(control, message, wParam, lParam);
}

} // namespace

// Gives SystemClasses the procedure to register under "Static".
WNDPROC StaticProcedure()
{
    return StaticProc;
}

} // namespace platform::window
