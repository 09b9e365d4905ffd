/*
 * Gives portable code the Win32 vocabulary: fixed-width integer aliases, char and char16_t string
 * pointer types, distinct handle types, small geometry and time structs, and constexpr helpers
 * that pack and unpack words, bytes, coordinates and colors. The static_asserts pin the widths the
 * rest of the code relies on, and HandleFromValue and HandleValue convert between a handle and its
 * table number. TCHAR and TEXT map to plain char, so _T literals stay narrow strings.
 */
#pragma once

// The Win32 base types, as the system's code uses them.
//
// Integer widths follow 32-bit Windows (LONG and DWORD are 32 bits), while
// the message parameters and results are pointer-sized because the system
// passes text pointers and object addresses through lParam. Handles are
// distinct pointer types so that overloads and mix-ups are caught by the
// compiler, but their values are 32-bit numbers taken from the platform's
// tables, never addresses: a handle can travel as an `int` and across
// processes.

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = std::int32_t;
using COLORREF = DWORD;
using ATOM = WORD;

using CHAR = char;
using TCHAR = char;
using WCHAR = char16_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;

// Stops the build on a target with other integer widths, since RECT's layout and the MAKELONG
// packing depend on these sizes.
static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(WORD) == 2 && sizeof(BYTE) == 1);
// Checked so that a pointer cast into LPARAM or WPARAM and back loses no bits.
static_assert(sizeof(LPARAM) == sizeof(void*) && sizeof(WPARAM) == sizeof(void*));
// WCHAR must be two bytes so that OLECHAR and BSTR buffers hold UTF-16 code units.
static_assert(sizeof(WCHAR) == 2);

// Each handle name gets its own struct type, pointed to but never instantiated, so an HDC passed
// where an HWND is expected fails to compile.
#define TRAVIK_DECLARE_HANDLE(name) \
    struct name##__ {               \
        int unused;                 \
    };                              \
    using name = name##__*

TRAVIK_DECLARE_HANDLE(HWND);
TRAVIK_DECLARE_HANDLE(HDC);
TRAVIK_DECLARE_HANDLE(HGDIOBJ);
TRAVIK_DECLARE_HANDLE(HBITMAP);
TRAVIK_DECLARE_HANDLE(HBRUSH);
TRAVIK_DECLARE_HANDLE(HPEN);
TRAVIK_DECLARE_HANDLE(HFONT);
TRAVIK_DECLARE_HANDLE(HRGN);
TRAVIK_DECLARE_HANDLE(HICON);
TRAVIK_DECLARE_HANDLE(HMENU);
TRAVIK_DECLARE_HANDLE(HINSTANCE);
TRAVIK_DECLARE_HANDLE(HRSRC);
TRAVIK_DECLARE_HANDLE(HKEY);
TRAVIK_DECLARE_HANDLE(HDROP);
TRAVIK_DECLARE_HANDLE(HGLOBAL);
using HCURSOR = HICON;
using HMODULE = HINSTANCE;
using HANDLE = void*;

#undef TRAVIK_DECLARE_HANDLE

// Handles hold table numbers; these turn one into the other.
template <typename Handle>
constexpr Handle HandleFromValue(std::uint32_t value)
{
    // Widens through uintptr_t so the 32-bit number sits in the low bits of the pointer; value 7
    // gives a handle whose pointer bits are 7.
    return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(value));
}
template <typename Handle>
constexpr std::uint32_t HandleValue(Handle handle)
{
    // Keeps the low 32 bits, so it returns exactly the number HandleFromValue was given.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle));
}

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

// Minus one widened to pointer width, so every bit is set and the value differs from null.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

constexpr DWORD MAX_PATH = 260;
constexpr DWORD INFINITE = 0xFFFFFFFF;

struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

constexpr WORD LOWORD(DWORD_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR value) { return static_cast<BYTE>(value & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR value) { return static_cast<BYTE>((value >> 8) & 0xFF); }
// Low word in bits 0-15, high word in bits 16-31; MAKELONG(0x1234, 0xABCD) has the bits
// 0xABCD1234, which as a signed LONG is negative.
constexpr LONG MAKELONG(WORD low, WORD high) { return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16)); }
// Goes through DWORD so that a negative LONG is not sign-extended into the upper half of a 64-bit
// WPARAM.
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(low, high))); }
// Built from the signed LONG, so a high word with its top bit set sign-extends: MAKELPARAM(0,
// 0x8000) is negative.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(MAKELONG(low, high)); }
// The SHORT cast restores negative coordinates: a low word of 0xFFFB reads as -5, where LOWORD
// alone gives 65531.
constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(value))); }
constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(value))); }

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    // Red in the low byte, blue in bits 16-23, top byte zero: RGB(0x11, 0x22, 0x33) is 0x00332211.
    // CLR_INVALID has its top byte set, so no RGB result equals it.
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

#define _T(text) text
#define TEXT(text) text

// Interface, class and format identifiers (COM, GDI+).
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
    // The defaulted equality compares the fields memberwise, including all eight Data4 bytes.
    friend bool operator==(const GUID&, const GUID&) = default;
};

// Result codes of the platform's HRESULT-returning calls.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
// Success means the sign bit is clear, so S_FALSE (1) counts as success and each E_ code above,
// with its top bit set, counts as failure.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
