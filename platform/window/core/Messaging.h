#pragma once

// Messages and per-thread queues.
//
// Guarantees:
// - Every thread that touches the window system gets its own queue on
//   demand. PostMessage and PostThreadMessage work from any thread and are
//   FIFO per queue.
// - SendMessage to a window of the calling thread calls its procedure
//   directly (re-entrant). To a window of another thread it blocks until
//   that thread has run the procedure. While blocked, the sender serves the
//   sends addressed to its own windows, so two threads sending to each other
//   never deadlock. The owner serves incoming sends in GetMessage and
//   PeekMessage (before posted messages), in every modal loop (they are
//   built on these calls) and while it is itself blocked in SendMessage.
// - A send to a null or destroyed window returns 0 at once; a blocked
//   sender is released with 0 when the window is destroyed or its thread
//   ends before the procedure ran.
// - WM_PAINT and WM_TIMER are produced only when nothing else is waiting.
//
// Not guaranteed: order between posted messages of different queues, and
// anything about the thread that runs a procedure beyond "its owner".

#include "platform/base/WinTypes.h"
#include "platform/window/core/WindowMessages.h"

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// False (and the message dropped) for a destroyed or invalid window. A null
// window posts to the caller's own queue as a thread message.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#define PostMessageA PostMessage
// False when no thread with that id has a queue.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// 0 for a null, destroyed or invalid window.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#define SendMessageA SendMessage
// True while `window` exists. Safe on any thread.
BOOL IsWindow(HWND window);

// Blocks until a message for `window` (null: any) within [first, last] (0, 0:
// all) arrives; serves incoming sends meanwhile. Returns 0 for WM_QUIT,
// -1 for an invalid filter window, else nonzero.
BOOL GetMessage(LPMSG message, HWND window, UINT first, UINT last);
#define GetMessageA GetMessage
// As GetMessage without waiting; false when nothing matched.
BOOL PeekMessage(LPMSG message, HWND window, UINT first, UINT last, UINT removeFlags);
#define PeekMessageA PeekMessage
// Queues WM_CHAR (one per byte) for WM_KEYDOWN of a character key.
BOOL TranslateMessage(const MSG* message);
// Calls the target's procedure (for WM_TIMER with a callback, the callback).
// A message for no window, or for a destroyed one, does nothing.
LRESULT DispatchMessage(const MSG* message);
#define DispatchMessageA DispatchMessage
void PostQuitMessage(int exitCode);
// Blocks until a message arrives (sends are served meanwhile).
BOOL WaitMessage();

// One table per process: the same name (ASCII case ignored) always gives the
// same number in 0xC000-0xFFFF. 0 for an empty name or a full table.
UINT RegisterWindowMessage(LPCSTR name);
#define RegisterWindowMessageA RegisterWindowMessage

// The thread owning `window` (its kernel thread id; 0 when invalid);
// `processId`, when given, gets the process id. A window of another
// process of the user answers too (its owner is asked).
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);
