#pragma once

// The gates TravikInfo passes before it shows its window: the start
// keyword, one running instance, and a once-a-day stamp in the registry.
// They run on the program's only thread before any window exists; the
// single-instance block is the only object shared with other processes.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

constexpr char kSingleInstanceName[] = "___TravikInfo__20140304___";
constexpr DWORD kSingleInstanceSize = 1024;
constexpr char kDailyStampKey[] = "Software\\TravikInfo";
constexpr char kDailyStampValue[] = "LastTime";

// The single-instance block: offset 0 holds the running instance's main
// dialog (0 until that dialog is initialised); the rest is zero.
struct SingleInstanceBlock {
    std::uint32_t mainWindow;
    std::uint8_t unused[kSingleInstanceSize - 4];
};
static_assert(sizeof(SingleInstanceBlock) == kSingleInstanceSize);

// Creates the named block of 1,024 bytes, or opens it when it exists, and
// maps all of it. TRUE when it existed already (another instance runs).
// `mapping` and `view` are null when neither worked.
BOOL OpenSingleInstanceMapping(const char* name, HANDLE& mapping, SingleInstanceBlock*& view);

// Shows the running instance's window, brings it to the front and toggles
// it topmost and back, as a second start does.
void ShowRunningInstance(HWND window);

// Non-zero when the window was already shown on today's local calendar day
// or a later one (the stamp is left as it is); otherwise stores now as the
// new stamp and gives 0. A missing or implausible stamp counts as none.
int CheckDailyGate();

// The stamp's plausibility: "%d-%d-%d %d:%d:%d" or "%d %d %d %d:%d:%d"
// over the first 24 characters, with every field in its range.
BOOL IsValidDateText(const CString& text);

// Stores a REG_SZ value of `length` bytes under HKEY_CURRENT_USER.
BOOL WriteRegistryString(const CString& keyPath, const CString& valueName, const char* data, DWORD length);
