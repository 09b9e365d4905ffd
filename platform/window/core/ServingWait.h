#pragma once

// Waiting for kernel objects while serving the sends addressed to the
// calling thread's windows, so that a thread that waits for a worker (which
// may be sending to it) never deadlocks. Posted messages are not dispatched.

#include "platform/base/WinTypes.h"

namespace platform::window {

// As WaitForMultipleObjects (WAIT_OBJECT_0 + i, WAIT_TIMEOUT, WAIT_FAILED);
// incoming sends are served meanwhile, as many as arrive.
DWORD WaitServingSentMessages(const HANDLE* handles, DWORD count, BOOL waitAll, DWORD timeoutMs);

} // namespace platform::window
