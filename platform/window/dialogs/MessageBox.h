#pragma once

// Message boxes: a modal dialog with a text, a caption and the buttons the
// type asks for, built on the dialog manager. Its nested loop serves sent
// messages, dispatches posted messages and timers, and runs the loop filter,
// like every modal loop. It runs on any thread, with or without an owner;
// the owner's top-level window is disabled while it runs.
//
// Esc and the close command answer IDCANCEL when the box has a Cancel
// button, IDOK for an OK-only box, and nothing otherwise. Icon, modality and
// default-button bits of the type are accepted and have no effect.

#include "platform/base/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;

// The pressed button (IDOK, IDCANCEL, IDYES ...); 0 for a button set the
// type does not name or when the box could not be made. Text and caption
// are GBK; a null caption shows "错误" as the platform did.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
#define MessageBoxA MessageBox

namespace platform::window {

// The class of message box windows.
constexpr const char* kMessageBoxClass = "#32770";

// The open boxes of the process, oldest first. Safe on any thread.
std::vector<HWND> OpenMessageBoxes();
// The box's message text (its caption is the window text); empty when
// `box` is not an open message box.
std::string MessageBoxText(HWND box);
// The command ids of the box's buttons, in order.
std::vector<int> MessageBoxButtons(HWND box);
// Presses the button `id` on whatever thread runs the box; false when the
// box has no such button or is not open.
bool AnswerMessageBox(HWND box, int id);

// A box with buttons of the caller's own texts and, when `checkBox` is not
// empty, a check box under the message (unticked at first, id
// kMessageBoxCheckBoxId). All texts are GBK. The buttons have the command
// ids 1, 2, ... in order, so Esc and the close command answer the second
// button (IDCANCEL's id), or the only one of a one-button box (IDOK's).
struct LabelledBox {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
    std::string checkBox;
};
struct LabelledBoxAnswer {
    // The pressed button's number (1 for the first); 0 for a box without
    // buttons or one that could not be made.
    int button = 0;
    bool checked = false;
};
constexpr int kMessageBoxCheckBoxId = 0xFFFE;
LabelledBoxAnswer ShowLabelledMessageBox(HWND owner, const LabelledBox& box);

// Runs on the box's own thread, inside its loop, once each box has been
// shown; it may answer the box. Returns the previous watcher.
using MessageBoxWatcher = std::function<void(HWND box)>;
MessageBoxWatcher SetMessageBoxWatcher(MessageBoxWatcher watcher);

} // namespace platform::window
