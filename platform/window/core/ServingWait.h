#pragma once

// Waiting for kernel objects while the calling thread's messages keep
// arriving: either serving the sends addressed to its windows (so that a
// thread waiting for a worker that sends to it never deadlocks), or, as
// the platform's MsgWaitForMultipleObjects, ending the wait when a message
// is there for the caller to dispatch.

#include "platform/base/WinTypes.h"

constexpr DWORD QS_KEY = 0x0001;
constexpr DWORD QS_MOUSEMOVE = 0x0002;
constexpr DWORD QS_MOUSEBUTTON = 0x0004;
constexpr DWORD QS_POSTMESSAGE = 0x0008;
constexpr DWORD QS_TIMER = 0x0010;
constexpr DWORD QS_PAINT = 0x0020;
constexpr DWORD QS_SENDMESSAGE = 0x0040;
constexpr DWORD QS_HOTKEY = 0x0080;
constexpr DWORD QS_ALLPOSTMESSAGE = 0x0100;
constexpr DWORD QS_INPUT = QS_MOUSEMOVE | QS_MOUSEBUTTON | QS_KEY;
constexpr DWORD QS_ALLINPUT = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE;

// As WaitForMultipleObjects, and WAIT_OBJECT_0 + count as soon as a
// message is waiting for the calling thread (sent, posted, input, WM_QUIT,
// a paint or a due timer). Unlike the platform's it does not tell new
// messages from ones already seen: it returns while any message waits, so
// the caller reads them all before waiting again. Any non-zero `wakeMask`
// means every kind of message; 0 waits for the objects alone.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask);

namespace platform::window {

// As WaitForMultipleObjects (WAIT_OBJECT_0 + i, WAIT_TIMEOUT, WAIT_FAILED);
// incoming sends are served meanwhile, as many as arrive.
DWORD WaitServingSentMessages(const HANDLE* handles, DWORD count, BOOL waitAll, DWORD timeoutMs);

} // namespace platform::window
