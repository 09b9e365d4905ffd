/*
 * Builds dialogs from templates, runs them modally, and supplies the dialog manager's default
 * handling and keyboard navigation. Each dialog's state (procedure, end flag and result, default
 * id, base units, font, last focus) lives in a locked map keyed by handle. A creation hook
 * installs the state, DefDlgProc reads it for every message, EndDialog sets its end flag, and
 * WM_NCDESTROY removes it and deletes the font. The modal loop checks the end flag after each
 * message and then destroys the dialog. Tab and group navigation walk the dialog's children in
 * creation order by their style flags.
 */
#include "platform/window/dialogs/Dialog.h"

#include "platform/base/Lock.h"
#include "platform/window/controls/Controls.h"

#include "platform/base/DebugOutput.h"
#include "platform/gfx/Gdi.h"
#include "platform/window/core/internal/WindowSystem.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowHooks.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>

using namespace platform::window;

namespace {

// The low four bits of a button style give its type, and type 1 marks the default push button that
// sets defaultId during creation.
constexpr DWORD kButtonTypeMask = 0xF;
constexpr DWORD kDefPushButton = 1;
constexpr const char* kDialogClass = "#32770";

// The state is held through shared_ptr, so a caller's copy stays valid after WM_NCDESTROY removes
// it from the table.
struct DialogState {
    DLGPROC procedure = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    // Stays IDOK until a default push button item or DM_SETDEFID changes it.
    int defaultId = IDOK;
    BaseUnits units { 8, 16 };
    HFONT font = nullptr;
    HWND lastFocus = nullptr;
};

struct DialogTable {
    platform::Lock lock;
    std::map<HWND, std::shared_ptr<DialogState>> states GUARDED_BY(lock);
};

DialogTable& Table()
{
    static DialogTable* table = new DialogTable;
    return *table;
}

std::shared_ptr<DialogState> StateOf(HWND dialog)
{
    platform::LockGuard guard(Table().lock);
    auto it = Table().states.find(dialog);
    return it == Table().states.end() ? nullptr : it->second;
}

// Atomic, so SetMessageFilter and a modal loop on another thread can write and read it without the
// table lock.
std::atomic<MessageFilter> g_filter { nullptr };

// Dialog units scale by base / divisor rounded half away from zero, as the
// platform's MulDiv does, so 13 units at 1.5 pixels are 20 pixels.
int ScaleDialogUnits(int value, int base, int divisor)
{
    // The 64-bit product cannot overflow int. Negative values round away from zero as well: -13
    // units at base 6 and divisor 4 give (-78 - 2) / 4 = -20.
    long long product = static_cast<long long>(value) * base;
    long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

RECT ToPixels(const BaseUnits& units, short x, short y, short cx, short cy)
{
    // Horizontal units are quarters of the x base and vertical units are eighths of the y base.
    // With base units 8 by 16, x 10 gives left 20 and cy 20 gives height (320 + 4) / 8 = 40.
    int left = ScaleDialogUnits(x, units.x, 4);
    int top = ScaleDialogUnits(y, units.y, 8);
    return { left, top, left + ScaleDialogUnits(cx, units.x, 4), top + ScaleDialogUnits(cy, units.y, 8) };
}

bool IsDialogMessageWorthy(HWND dialog, HWND window)
{
    // Only messages for the dialog itself or a window IsChild reports under it are handled by the
    // dialog manager.
    return window == dialog || IsChild(dialog, window);
}

// The control's own flags count, not its dialog's (a hidden dialog still
// has a focus order).
bool Qualifies(HWND control)
{
    DWORD style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

HWND FirstTabStop(HWND dialog)
{
    // A null control is not found among the children, so the search starts just past the last
    // child and tries the first child first.
    return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

void ClickCommand(HWND dialog, int id)
{
    // A missing control still produces the command, with a null lParam; only an existing but
    // disabled control suppresses it.
    HWND control = GetDlgItem(dialog, id);
    if (control && !IsWindowEnabled(control))
        return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

} // namespace

namespace platform::window {

void SetMessageFilter(MessageFilter filter)
{
    g_filter = filter;
}

bool RunMessageFilter(MSG& message)
{
    // The filter is read once into a local, so a concurrent change cannot swap it between the test
    // and the call.
    MessageFilter filter = g_filter;
    return filter && filter(message);
}

} // namespace platform::window

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent, DLGPROC procedure,
    LPARAM param)
{
    if (!dialogTemplate)
        return nullptr;
    auto state = std::make_shared<DialogState>();
    state->procedure = procedure;
    state->units = DialogBaseUnits(*dialogTemplate);
    const DialogTemplate& t = *dialogTemplate;
    RECT rect = ToPixels(state->units, t.x, t.y, t.cx, t.cy);
    // A border without the dialog frame bit grows the rectangle by one pixel on each side.
    if ((t.style & WS_CAPTION) == WS_BORDER)
        InflateRect(&rect, 1, 1);
    bool child = t.style & WS_CHILD;
    HWND owner = parent;
    // A top-level dialog's template position is relative to the client origin of the owner's root
    // window, unless DS_ABSALIGN is set. With that origin at screen x 100, a left of 20 pixels
    // becomes 120.
    if (!child && owner && !(t.style & DS_ABSALIGN)) {
        POINT origin {};
        ClientToScreen(GetAncestor(owner, GA_ROOT), &origin);
        rect.left += origin.x;
        rect.right += origin.x;
        rect.top += origin.y;
        rect.bottom += origin.y;
    }
    // DS_CENTER replaces the position and keeps the size. A child is centred in its parent's
    // client area, anything else in the work area; a width of 200 in a work area from 0 to 1000
    // gives left 400.
    if (t.style & DS_CENTER) {
        RECT area {};
        if (child && parent)
            GetClientRect(parent, &area);
        else
            SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
        int width = rect.right - rect.left;
        int height = rect.bottom - rect.top;
        rect.left = area.left + (area.right - area.left - width) / 2;
        rect.top = area.top + (area.bottom - area.top - height) / 2;
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    // The hook stores the state under the new handle before calling whatever hook was installed
    // earlier.
    std::function<void(HWND)> previous = SetCreationHook(nullptr);
    SetCreationHook([state, previous](HWND window) {
        {
            platform::LockGuard guard(Table().lock);
            Table().states[window] = state;
        }
        if (previous)
            previous(window);
    });
    // The dialog is always created hidden; whether it is shown is decided only after
    // WM_INITDIALOG.
    HWND dialog = CreateWindowEx(t.exStyle, kDialogClass, t.caption.c_str(), t.style & ~WS_VISIBLE, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, instance, reinterpret_cast<LPVOID>(param));
    SetCreationHook(nullptr);
    if (!dialog)
        return nullptr;

    if (t.style & DS_SETFONT) {
        // Converts points to pixels at 96 per inch, rounded. The negative height requests
        // character height, so 8 points gives -(768 + 36) / 72 = -11.
        state->font = CreateFont(-(t.fontPointSize * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
            t.fontFace.c_str());
        SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    }
    HWND firstControl = nullptr;
    for (const DialogItemTemplate& item : t.items) {
        RECT place = ToPixels(state->units, item.x, item.y, item.cx, item.cy);
        // The item id travels in the menu argument, as child ids do, and WS_CHILD is forced on.
        HWND control = CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
            place.left, place.top, place.right - place.left, place.bottom - place.top, dialog,
            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), instance, nullptr);
        // One control that cannot be created destroys the dialog, whose WM_NCDESTROY drops the
        // state and font, and creation returns null.
        if (!control) {
            DebugPrintf("dialog template: item %d of class \"%s\" could not be made; the dialog is not created\n", item.id,
                item.className.c_str());
            DestroyWindow(dialog);
            return nullptr;
        }
        if (!firstControl)
            firstControl = control;
        // Class names are compared case-folded. When several default push buttons appear, the last
        // one in template order wins.
        if (FoldName(item.className.c_str()) == "button" && (item.style & kButtonTypeMask) == kDefPushButton)
            state->defaultId = item.id;
        if (state->font)
            SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    }
    HWND focusCandidate = FirstTabStop(dialog);
    // A nonzero answer to WM_INITDIALOG moves focus to the first tab stop. The dialog procedure
    // may have destroyed the dialog meanwhile, hence both IsWindow checks.
    if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focusCandidate), param) && IsWindow(dialog)) {
        if (HWND first = FirstTabStop(dialog))
            SetFocus(first);
    }
    if (!IsWindow(dialog))
        return nullptr;
    // An EndDialog called during WM_INITDIALOG keeps the dialog hidden.
    if ((t.style & WS_VISIBLE) && !StateOf(dialog)->ended)
        ShowWindow(dialog, SW_SHOW);
    return dialog;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner, DLGPROC procedure,
    LPARAM param)
{
    // The owner's root is the window that gets disabled and becomes the parent. It is re-enabled
    // afterwards only if this call disabled it, so an owner that was already disabled stays
    // disabled.
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    bool disabledOwner = false;
    if (top && IsWindowEnabled(top)) {
        EnableWindow(top, FALSE);
        disabledOwner = true;
    }
    HWND dialog = CreateDialogIndirectParam(instance, dialogTemplate, top, procedure, param);
    INT_PTR result = -1;
    if (dialog) {
        // This reference keeps the end flag and result readable even after WM_NCDESTROY removes
        // the table entry.
        std::shared_ptr<DialogState> state = StateOf(dialog);
        if (!state->ended)
            ShowWindow(dialog, SW_SHOW);
        MSG msg {};
        // The loop stops when the dialog is destroyed or when EndDialog sets the flag; the WM_NULL
        // posted by EndDialog makes GetMessage return so the flag is rechecked.
        while (IsWindow(dialog) && !state->ended) {
            if (!GetMessage(&msg, nullptr, 0, 0)) {
                // The thread's loop ends: pass the quit on outwards.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (RunMessageFilter(msg))
                continue;
            if (IsDialogMessage(dialog, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // A dialog destroyed without EndDialog yields -1.
        result = state->ended ? state->result : -1;
    }
    if (disabledOwner)
        EnableWindow(top, TRUE);
    if (dialog && IsWindow(dialog)) {
        // Activation is handed back to the owner's root before the dialog goes away.
        if (top && GetActiveWindow() == dialog)
            SetActiveWindow(top);
        DestroyWindow(dialog);
    }
    return result;
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param)
{
    // Only the low 16 bits of the name are used as the template id.
    auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(templateName) & 0xFFFF);
    return CreateDialogIndirectParam(instance, FindDialogTemplate(instance, id), parent, procedure, param);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param)
{
    auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(templateName) & 0xFFFF);
    return DialogBoxIndirectParam(instance, FindDialogTemplate(instance, id), owner, procedure, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    std::shared_ptr<DialogState> state = StateOf(dialog);
    if (!state)
        return FALSE;
    {
        // The table lock is taken because EndDialog may run on a different thread from the modal
        // loop.
        platform::LockGuard guard(Table().lock);
        state->ended = true;
        state->result = result;
    }
    // Wakes the modal loop, which may be waiting on another thread.
    PostMessage(dialog, WM_NULL, 0, 0);
    return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<DialogState> state = StateOf(dialog);
    if (state && state->procedure) {
        // The dialog procedure runs first, and a nonzero return means it handled the message.
        INT_PTR handled = state->procedure(dialog, message, wParam, lParam);
        if (handled) {
            // These answer in the procedure's return value, the rest in
            // DWLP_MSGRESULT.
            if (message == WM_INITDIALOG || message == WM_QUERYDRAGICON || IsCtlColorMessage(message))
                return handled;
            return GetWindowLongPtr(dialog, DWLP_MSGRESULT);
        }
    }
    switch (message) {
    case WM_CLOSE:
        // Closing acts like clicking Cancel, subject to the same enabled check on an IDCANCEL
        // control.
        ClickCommand(dialog, IDCANCEL);
        return 0;
    case WM_ERASEBKGND: {
        RECT client {};
        GetClientRect(dialog, &client);
        // The brush comes from WM_CTLCOLORDLG sent to the dialog itself, so the dialog procedure
        // chooses it. A null brush paints nothing, but the background is still reported as erased.
        HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        if (brush)
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return TRUE;
    }
    case WM_INITDIALOG:
        return TRUE;
    case DM_GETDEFID:
        // The id sits in the low word and DC_HASDEFID in the high word; IsDialogMessage checks the
        // high word before using the id.
        return state ? MAKELONG(static_cast<WORD>(state->defaultId), DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (state)
            state->defaultId = static_cast<int>(wParam);
        return TRUE;
    case WM_NEXTDLGCTL: {
        // A nonzero lParam means wParam is the target control itself. Otherwise a nonzero wParam
        // moves backwards through the tab order from the current focus.
        HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
        if (target)
            SetFocus(target);
        return 0;
    }
    case WM_ACTIVATE:
        // On deactivation, a focus inside the dialog is remembered. On activation it is restored
        // (or the first tab stop is used) unless focus is already inside.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (state && IsChild(dialog, GetFocus()))
                state->lastFocus = GetFocus();
        } else if (state) {
            HWND focus = state->lastFocus && IsWindow(state->lastFocus) ? state->lastFocus : FirstTabStop(dialog);
            if (focus && !IsChild(dialog, GetFocus()))
                SetFocus(focus);
        }
        return 0;
    case WM_SETFOCUS:
        if (HWND first = FirstTabStop(dialog))
            SetFocus(first);
        return 0;
    case WM_NCDESTROY:
        if (state) {
            // The table entry goes only at final destruction, and holders of the shared_ptr keep a
            // valid state object.
            platform::LockGuard guard(Table().lock);
            Table().states.erase(dialog);
        }
        if (state && state->font)
            DeleteObject(state->font);
        return DefWindowProc(dialog, message, wParam, lParam);
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

BOOL IsDialogMessage(HWND dialog, LPMSG message)
{
    if (!message || !IsWindow(dialog) || !IsDialogMessageWorthy(dialog, message->hwnd))
        return FALSE;
    if (message->message == WM_KEYDOWN) {
        // The target control says which keys it wants. Each navigation key it claims breaks out of
        // this switch and is dispatched normally.
        LRESULT code = SendMessage(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
        bool wantsAll = code & DLGC_WANTALLKEYS;
        switch (message->wParam) {
        case VK_RETURN:
            if (wantsAll)
                break;
            {
                LRESULT defId = SendMessage(dialog, DM_GETDEFID, 0, 0);
                // Enter clicks the id from DM_GETDEFID, or IDOK when the high word is not
                // DC_HASDEFID.
                ClickCommand(dialog, HIWORD(static_cast<DWORD>(defId)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(defId)) : IDOK);
            }
            return TRUE;
        case VK_ESCAPE:
            if (wantsAll)
                break;
            ClickCommand(dialog, IDCANCEL);
            return TRUE;
        case VK_TAB:
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
                break;
            // The high bit of GetKeyState means Shift is down, so Shift+Tab moves backwards.
            if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) ? TRUE : FALSE))
                SetFocus(next);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS))
                break;
            // Left and Up move backwards within the group, while Right and Down move forwards.
            if (HWND next = GetNextDlgGroupItem(dialog, GetFocus(), message->wParam == VK_LEFT || message->wParam == VK_UP))
                SetFocus(next);
            return TRUE;
        default:
            break;
        }
    }
    // Enter, Esc and Tab characters produced by TranslateMessage are swallowed unless the control
    // wants them, so the key is not also typed into the control.
    if (message->message == WM_CHAR && (message->wParam == '\r' || message->wParam == 0x1B || message->wParam == '\t')) {
        LRESULT code = SendMessage(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
        if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS)))
            return TRUE;
    }
    // Every other message is translated and dispatched here, so a loop that gets TRUE must not
    // dispatch it again.
    TranslateMessage(message);
    DispatchMessage(message);
    return TRUE;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> controls = ChildrenInCreationOrder(dialog);
    auto at = std::find(controls.begin(), controls.end(), control);
    // For a control not among the children, the first child is returned whatever its flags.
    if (at == controls.end())
        return controls.empty() ? nullptr : controls.front();
    size_t index = static_cast<size_t>(at - controls.begin());
    size_t first = index;
    // The group runs from the nearest WS_GROUP child at or before the control up to the next
    // WS_GROUP child after it. With children A(group) B C D(group) and control C, first is 0, end
    // is 3 and size is 3; forward gives (2 + 1) % 3 = 0, which is A, and backward gives (2 + 3 -
    // 1) % 3 = 1, which is B.
    while (first > 0 && !(GetWindowLong(controls[first], GWL_STYLE) & WS_GROUP))
        --first;
    size_t end = index + 1;
    while (end < controls.size() && !(GetWindowLong(controls[end], GWL_STYLE) & WS_GROUP))
        ++end;
    size_t size = end - first;
    for (size_t step = 1; step < size; ++step) {
        size_t offset = previous ? (index - first + size - step) % size : (index - first + step) % size;
        HWND candidate = controls[first + offset];
        if (Qualifies(candidate))
            return candidate;
    }
    // When no other control in the group qualifies, the control itself is returned.
    return control;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> controls = ChildrenInCreationOrder(dialog);
    if (controls.empty())
        return nullptr;
    auto at = std::find(controls.begin(), controls.end(), control);
    size_t size = controls.size();
    // For an unknown control, the start is placed so the first step lands on the first child going
    // forward or the last child going backward.
    size_t index = at == controls.end() ? (previous ? 0 : size - 1) : static_cast<size_t>(at - controls.begin());
    // Going up to size steps includes the control itself after a full turn, so a sole tab stop
    // returns itself.
    for (size_t step = 1; step <= size; ++step) {
        size_t candidateIndex = previous ? (index + size - step) % size : (index + step) % size;
        HWND candidate = controls[candidateIndex];
        if ((GetWindowLong(candidate, GWL_STYLE) & WS_TABSTOP) && Qualifies(candidate))
            return candidate;
    }
    return at == controls.end() ? nullptr : control;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    std::shared_ptr<DialogState> state = StateOf(dialog);
    if (!state || !rect)
        return FALSE;
    // This uses the same scaling as template coordinates: the x fields use quarters of the x base
    // and the y fields use eighths of the y base.
    rect->left = ScaleDialogUnits(rect->left, state->units.x, 4);
    rect->right = ScaleDialogUnits(rect->right, state->units.x, 4);
    rect->top = ScaleDialogUnits(rect->top, state->units.y, 8);
    rect->bottom = ScaleDialogUnits(rect->bottom, state->units.y, 8);
    return TRUE;
}
