#pragma once

// Threads as the platform starts them. A thread runs detached: nobody has to
// join it, and its handle (until closed) waits for its end and gives its
// exit code. Thread ids are the system's thread ids (unique among running
// threads of every process). Safe on any thread.

#include "platform/base/WinTypes.h"

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using SIZE_T = std::size_t;

constexpr int THREAD_PRIORITY_NORMAL = 0;

// Starts `start(parameter)` at once. Creation flags other than 0 (a suspended
// start) are not provided: NULL with ERROR_INVALID_PARAMETER. NULL with
// ERROR_NOT_ENOUGH_MEMORY when the system has no thread to give.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
    DWORD creationFlags, LPDWORD threadId);
// STILL_ACTIVE while the thread runs, then what its procedure returned.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
