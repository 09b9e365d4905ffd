#pragma once

// Resource lookups in a module's compiled table: custom types ("PNG",
// "GIF") and names match without regard to case; integer ids are
// MAKEINTRESOURCE values. A missing resource gives null or 0.
// Thread-safe; the bytes live as long as the process. The unsuffixed names
// are plain functions rather than macros, so members of the same names
// (CString::LoadString) stay untouched.

#include "platform/base/WinTypes.h"

#include <cstdint>

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(id) (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id))))
#endif
#define IS_INTRESOURCE(name) ((reinterpret_cast<std::uintptr_t>(name) >> 16) == 0)

#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_HTML MAKEINTRESOURCE(23)

// `module` null means the program's own module.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
inline HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) { return FindResourceA(module, name, type); }
DWORD SizeofResource(HMODULE module, HRSRC resource);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The resource's bytes (read-only); null for anything but a loaded resource.
LPVOID LockResource(HGLOBAL resource);

// GBK text of string `id`, cut to `size` - 1 bytes and terminated; the
// length copied, 0 when there is no such string.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
inline int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size) { return LoadStringA(module, id, buffer, size); }
// A 32-bit bitmap from an RT_BITMAP resource (stored as PNG).
HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);
inline HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) { return LoadBitmapA(module, name); }
// An icon from an RT_GROUP_ICON resource (stored as PNG, with its alpha).
HICON LoadIconA(HINSTANCE module, LPCSTR name);
inline HICON LoadIcon(HINSTANCE module, LPCSTR name) { return LoadIconA(module, name); }
