#pragma once

// Dialogs from templates and the dialog manager.
//
// A dialog is a window of class "#32770" whose procedure, DefDlgProc, first
// asks the dialog procedure and then does the dialog's default handling:
// WM_CLOSE becomes IDCANCEL, DM_GETDEFID answers the template's default push
// button, the focus goes to the first tab stop. Controls are created in
// template order (which is tab and group order) at the pixels that the
// template's dialog units and base units give; DS_SETFONT sends WM_SETFONT
// to the dialog and every control.
//
// A template item of an unknown class fails the whole dialog: creation
// returns null (a modal run returns -1) and the debug channel names the item.
//
// Modal runs disable the owner, show the dialog (WM_WINDOWPOSCHANGING may
// keep it hidden), and run a loop that serves sent messages, dispatches
// posted messages and timers, and gives every message to the loop filter
// (the framework's pre-translation) and then to IsDialogMessage. They run on
// any thread, with or without an owner.

#include "platform/base/WinTypes.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/dialogs/DialogTemplate.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_BUTTON = 0x2000;
constexpr LRESULT DLGC_STATIC = 0x0100;

// Null for a null template, an unknown item class or a refused creation.
HWND CreateDialogIndirectParam(HINSTANCE instance, const platform::window::DialogTemplate* dialogTemplate, HWND parent,
    DLGPROC procedure, LPARAM param);
// The value given to EndDialog, or -1 when the dialog could not be made.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const platform::window::DialogTemplate* dialogTemplate, HWND owner,
    DLGPROC procedure, LPARAM param);
// The template from the module's resources (MAKEINTRESOURCE id).
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param);
#define CreateDialogParamA CreateDialogParam
#define DialogBoxParamA DialogBoxParam

// Ends the modal run of `dialog` with `result` (callable from any thread).
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
#define DefDlgProcA DefDlgProc

// Keyboard handling of a dialog (Enter, Esc, Tab, arrows within a group);
// dispatches every message meant for the dialog or its controls and returns
// TRUE for them.
BOOL IsDialogMessage(HWND dialog, LPMSG message);
#define IsDialogMessageA IsDialogMessage
// In creation order within the WS_GROUP bounds, wrapping, skipping hidden and
// disabled controls; the control itself when no other qualifies.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels with the dialog's base units.
BOOL MapDialogRect(HWND dialog, LPRECT rect);

namespace platform::window {

// The filter every modal loop of the layer runs on each message before the
// dialog manager; true means "consumed". The framework installs its
// pre-translation walk here.
using MessageFilter = bool (*)(MSG& message);
void SetMessageFilter(MessageFilter filter);
bool RunMessageFilter(MSG& message);

} // namespace platform::window
