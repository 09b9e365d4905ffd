#pragma once

// Events, local (no name) and named. A named event is shared by every
// process of the user that opens the name (see NamedObject.h for the folder
// and the lifetime); its state and type live in the shared object, so an
// opener's reset type and initial state are ignored, as on the platform.
// Safe on any thread and across processes.

#include "platform/base/WinTypes.h"

struct SECURITY_ATTRIBUTES;

constexpr DWORD EVENT_ALL_ACCESS = 0x1F0003;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD SYNCHRONIZE = 0x00100000;

// Creates the event or opens the existing one of that name; then
// GetLastError() is ERROR_ALREADY_EXISTS (else ERROR_SUCCESS). NULL on
// failure (a name that cannot be a file name, a folder that is not the
// user's own).
HANDLE CreateEventA(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
// NULL with ERROR_FILE_NOT_FOUND when no such event exists.
HANDLE OpenEventA(DWORD access, BOOL inheritHandle, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

#define CreateEvent CreateEventA
#define OpenEvent OpenEventA
