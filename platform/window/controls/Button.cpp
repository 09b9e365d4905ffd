/*
 * Implements the button window procedure for push, check box, radio and owner-drawn buttons. Each
 * window's ButtonState (check value, pushed look, mouse tracking) lives in the control state
 * store: Read returns a copy, Write changes it in place, and WM_NCDESTROY releases it. A mouse
 * press captures the mouse and tracks whether the pointer stays inside. A release inside, a space
 * key up or BM_CLICK leads to Click, which updates auto check boxes and auto radio buttons and
 * sends BN_CLICKED to the parent. Painting hands the drawing to the parent through WM_DRAWITEM or
 * draws the face and label itself.
 */
#include "platform/window/controls/Controls.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/controls/internal/ControlDrawing.h"
#include "platform/window/controls/internal/ControlState.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"

namespace platform::window {

namespace {

// check holds the value last given to BM_SETCHECK; pushed is the sunken look; tracking is set only
// between a left press and its release.
struct ButtonState {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;
    bool tracking = false;
};

// A copy, so changes made later through Write do not show in it.
ButtonState Read(HWND button)
{
    return ControlStateOf<ButtonState>(button);
}

template <typename Change>
void Write(HWND button, Change change)
{
    change(ControlStateOf<ButtonState>(button));
}

DWORD TypeOf(HWND button)
{
    // BS_TYPEMASK keeps the bits that name the button type; the comparisons with BS_DEFPUSHBUTTON
    // in Paint rely on push (0) and default push (1) being the two lowest types.
    return static_cast<DWORD>(GetWindowLong(button, GWL_STYLE)) & BS_TYPEMASK;
}

void Notify(HWND button)
{
    HWND parent = GetParent(button);
    // WM_COMMAND carries the control id in the low word and BN_CLICKED in the high word, with the
    // button as lParam; it is sent, so the parent has handled it before Click returns.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(button)), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// An auto radio button checks itself and unchecks the rest of its group
// (up to the next WS_GROUP).
void CheckRadio(HWND button)
{
    // Walks the group with GetNextDlgGroupItem until it comes back to the button or gets null,
    // unchecking only other auto radio buttons, then checks this one; every change goes through
    // BM_SETCHECK, so each one repaints.
    HWND dialog = GetParent(button);
    for (HWND other = GetNextDlgGroupItem(dialog, button, FALSE); other && other != button;
         other = GetNextDlgGroupItem(dialog, other, FALSE)) {
        if (TypeOf(other) == BS_AUTORADIOBUTTON)
            SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessage(button, BM_SETCHECK, BST_CHECKED, 0);
}

void Click(HWND button)
{
    switch (TypeOf(button)) {
    case BS_AUTOCHECKBOX:
        // Toggles between checked and unchecked; any other value, such as indeterminate, becomes
        // checked.
        SendMessage(button, BM_SETCHECK, Read(button).check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTORADIOBUTTON:
        CheckRadio(button);
        break;
    default:
        break;
    }
    // Every button type notifies, including plain, owner-drawn and non-auto types, after its own
    // check change.
    Notify(button);
}

void Paint(HWND button)
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(button, &paint);
    if (!dc)
        return;
    RECT client {};
    GetClientRect(button, &client);
    ButtonState state = Read(button);
    HWND parent = GetParent(button);
    // An owner-drawn button draws nothing itself: the parent gets the paint DC, the client
    // rectangle and the selected, focus and disabled states.
    if (TypeOf(button) == BS_OWNERDRAW) {
        DRAWITEMSTRUCT item {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(button));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (state.pushed ? ODS_SELECTED : 0) | (GetFocus() == button ? ODS_FOCUS : 0)
            | (IsWindowEnabled(button) ? 0 : ODS_DISABLED);
        item.hwndItem = button;
        item.hDC = dc;
        item.rcItem = client;
        SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    } else {
        // The parent's WM_CTLCOLORBTN brush fills the background; a zero reply leaves it unfilled.
        HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(button)));
        if (brush)
            FillRect(dc, &client, brush);
        char text[512] = {};
        GetWindowText(button, text, sizeof(text));
        if (HFONT font = reinterpret_cast<HFONT>(SendMessage(button, WM_GETFONT, 0, 0)))
            SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        RECT label = client;
        // The mark takes kCheckBoxSize pixels on the left, and the label starts 3 pixels after it.
        const RECT mark { client.left, client.top, client.left + kCheckBoxSize, client.bottom };
        if (TypeOf(button) == BS_CHECKBOX || TypeOf(button) == BS_AUTOCHECKBOX) {
            // The box at the left, the text after it.
            DrawCheckBox(dc, mark, state.check == BST_CHECKED);
            label.left += kCheckBoxSize + 3;
        } else if (TypeOf(button) == BS_RADIOBUTTON || TypeOf(button) == BS_AUTORADIOBUTTON) {
            DrawRadioButton(dc, mark, state.check == BST_CHECKED);
            label.left += kCheckBoxSize + 3;
        } else if (TypeOf(button) <= BS_DEFPUSHBUTTON) {
            DrawPushButtonFace(dc, client, state.pushed, TypeOf(button) == BS_DEFPUSHBUTTON);
            // A pushed face moves its text down and right, as if pressed in.
            if (state.pushed)
                label = { label.left + 1, label.top + 1, label.right + 1, label.bottom + 1 };
        }
        // Text is read into a 512-byte buffer and drawn on one line, centred vertically and
        // centred horizontally only for push buttons.
        DrawText(dc, text, -1, &label, DT_SINGLELINE | DT_VCENTER | (TypeOf(button) <= BS_DEFPUSHBUTTON ? DT_CENTER : DT_LEFT));
    }
    EndPaint(button, &paint);
}

bool PointInside(HWND button, LPARAM lParam)
{
    RECT client {};
    GetClientRect(button, &client);
    int x = GET_X_LPARAM(lParam);
    int y = GET_Y_LPARAM(lParam);
    return x >= client.left && y >= client.top && x < client.right && y < client.bottom;
}

// Repaints at once, and only when the pushed look actually changes, so repeated moves on the same
// side of the edge do not redraw.
void SetPushed(HWND button, bool pushed)
{
    bool changed = false;
    Write(button, [&](ButtonState& state) {
        changed = state.pushed != pushed;
        state.pushed = pushed;
    });
    if (changed) {
        InvalidateRect(button, nullptr, TRUE);
        UpdateWindow(button);
    }
}

LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: {
        // Dialog code reads these flags to tell default, plain push and auto radio buttons apart.
        DWORD type = TypeOf(button);
        LRESULT code = DLGC_BUTTON;
        if (type == BS_DEFPUSHBUTTON)
            code |= DLGC_DEFPUSHBUTTON;
        else if (type == BS_PUSHBUTTON)
            code |= DLGC_UNDEFPUSHBUTTON;
        else if (type == BS_AUTORADIOBUTTON)
            code |= DLGC_RADIOBUTTON;
        return code;
    }
    case BM_GETCHECK:
        return static_cast<LRESULT>(Read(button).check);
    case BM_SETCHECK:
        // Stores wParam as given and only invalidates; the repaint waits for the next WM_PAINT.
        Write(button, [&](ButtonState& state) { state.check = wParam; });
        InvalidateRect(button, nullptr, TRUE);
        return 0;
    case BM_GETSTATE: {
        ButtonState state = Read(button);
        // The stored check value combined with BST_PUSHED and BST_FOCUS bits.
        return static_cast<LRESULT>(state.check) | (state.pushed ? BST_PUSHED : 0) | (GetFocus() == button ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        SetPushed(button, wParam != 0);
        return 0;
    case BM_CLICK:
        // A disabled button ignores BM_CLICK, so it changes no check and sends no notification.
        if (IsWindowEnabled(button))
            Click(button);
        return 0;
    case WM_LBUTTONDOWN:
    // A double click is handled as another press, so two quick clicks give two notifications.
    case WM_LBUTTONDBLCLK:
        SetFocus(button);
        SetCapture(button);
        Write(button, [](ButtonState& state) { state.tracking = true; });
        SetPushed(button, true);
        return 0;
    case WM_MOUSEMOVE:
        // Only while this button holds the capture: the pushed look follows whether the pointer is
        // inside, so dragging off and back restores it.
        if (Read(button).tracking && GetCapture() == button)
            SetPushed(button, PointInside(button, lParam));
        return 0;
    case WM_LBUTTONUP: {
        // The state is read before tracking is cleared, so the pushed value tested below comes
        // from the last move; a release outside removes the look without a click.
        ButtonState state = Read(button);
        if (!state.tracking)
            return 0;
        Write(button, [](ButtonState& s) { s.tracking = false; });
        ReleaseCapture();
        SetPushed(button, false);
        if (state.pushed && PointInside(button, lParam))
            Click(button);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            SetPushed(button, true);
            return 0;
        }
        break;
    case WM_KEYUP:
        // Space up clicks only while the button still looks pushed, as a space down leaves it.
        if (wParam == VK_SPACE && Read(button).pushed) {
            SetPushed(button, false);
            Click(button);
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        // Focus and enabled changes alter the drawn state, so the whole button is repainted.
        InvalidateRect(button, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        Paint(button);
        return 0;
    case WM_ERASEBKGND:
        // The background is left to Paint, which fills it with the parent's brush.
        return TRUE;
    case WM_NCDESTROY:
        // Frees the state, then falls through to DefWindowProc for default processing.
        ReleaseControlState<ButtonState>(button);
        break;
    default:
        break;
    }
    return DefWindowProc(button, message, wParam, lParam);
}

} // namespace

WNDPROC ButtonProcedure()
{
    return ButtonProc;
}

} // namespace platform::window

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    // Returns FALSE only when no control has the id; the check value is passed on unchanged.
    HWND button = GetDlgItem(dialog, id);
    if (!button)
        return FALSE;
    SendMessage(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}
