#pragma once

// Waits on kernel objects: events (local and named), threads and processes.
//
// Time-outs are in milliseconds of the real monotonic clock (a virtual test
// clock does not move them). A wait for several objects returns the lowest
// index that is signaled; an auto-reset event is taken by exactly one
// waiter, in this process or another. Wait-all takes every object's signal
// together or none of them. Safe on any thread.

#include "platform/base/WinTypes.h"

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;

// WAIT_FAILED with ERROR_INVALID_HANDLE for a null, stale or unwaitable handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
// WAIT_FAILED with ERROR_INVALID_PARAMETER for 0 or more than
// MAXIMUM_WAIT_OBJECTS handles.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs);

void Sleep(DWORD milliseconds);
