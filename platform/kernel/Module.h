#pragma once

// Modules: the program and the shared libraries of the process. A module's
// file name is a system path (GBK, "\"). LoadLibrary is dlopen of exactly the
// named file (a name without a folder means the current folder, never a
// search); each load gives its own HMODULE, which FreeLibrary closes. Safe on
// any thread.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The generic function pointer: callers cast it to the export's own type.
using FARPROC = void (*)();

// The module's file (null: the program), at most `size` - 1 bytes and a 0.
// Returns the length written; `size` with ERROR_INSUFFICIENT_BUFFER when
// the name was cut; 0 with ERROR_INVALID_HANDLE for an unknown module, and 0
// with ERROR_NO_UNICODE_TRANSLATION when the native name has a character
// the system code page cannot write (its "?" would name another file).
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
#define GetModuleFileName GetModuleFileNameA

// NULL with ERROR_MOD_NOT_FOUND when the file does not exist, with
// ERROR_BAD_EXE_FORMAT when it is no library that loads.
HMODULE LoadLibraryA(LPCSTR fileName);
#define LoadLibrary LoadLibraryA
// NULL with ERROR_PROC_NOT_FOUND when the module has no such export.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

namespace platform {

// The module that holds `address` (code or data of a library or of the
// program), the same handle at every call; a library finds its own module
// with the address of one of its functions. NULL when no module holds it.
HMODULE ModuleHandleOfAddress(const void* address);

} // namespace platform
