#pragma once

// The platform's registry functions over a file-backed store per user
// (RegistryStore.h describes the files and their folder). Every process of
// the user sees every other's writes at once; each call is atomic.
//
// Guarantees: the seven predefined roots with the platform's numbers; key
// and value names compare without regard to ASCII case (double-byte
// characters byte for byte); empty names in a key path are skipped; access
// rights are honoured as read (KEY_QUERY_VALUE) and write (KEY_SET_VALUE,
// KEY_CREATE_SUB_KEY), and view flags (KEY_WOW64_*) are ignored. Opened keys
// are 32-bit table numbers, never reused; a stale one gives
// ERROR_INVALID_HANDLE. Results are the platform's error codes.
// Thread-safe.

#include "platform/base/LastError.h"
#include "platform/base/WinTypes.h"

#define HKEY_CLASSES_ROOT (::HandleFromValue<HKEY>(0x80000000u))
#define HKEY_CURRENT_USER (::HandleFromValue<HKEY>(0x80000001u))
#define HKEY_LOCAL_MACHINE (::HandleFromValue<HKEY>(0x80000002u))
#define HKEY_USERS (::HandleFromValue<HKEY>(0x80000003u))
#define HKEY_PERFORMANCE_DATA (::HandleFromValue<HKEY>(0x80000004u))
#define HKEY_CURRENT_CONFIG (::HandleFromValue<HKEY>(0x80000005u))
#define HKEY_DYN_DATA (::HandleFromValue<HKEY>(0x80000006u))

using REGSAM = DWORD;
using LSTATUS = LONG;
using PHKEY = HKEY*;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

struct SECURITY_ATTRIBUTES;

// ERROR_FILE_NOT_FOUND when the key does not exist.
LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Creates the key and its missing parents; `disposition` (may be null) tells
// REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
    SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
// With null `data` only the size is given. A buffer that is too small gives
// ERROR_MORE_DATA and the size needed, and nothing is copied. A REG_SZ value
// stored without its terminator reads back with one (one byte more), so a
// reader that allocates the reported size always gets a terminated text.
LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
// Stores exactly `size` bytes (REG_SZ written without its terminator stays so).
LSTATUS RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegDeleteValue(HKEY key, LPCSTR valueName);
// The predefined roots close as a no-op.
LSTATUS RegCloseKey(HKEY key);
