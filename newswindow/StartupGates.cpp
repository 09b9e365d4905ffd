/*
 * Start-up checks for the information window. A named shared-memory block tells a second instance
 * that another came first, and a helper brings an existing window to the front. A once-a-day gate
 * keeps a local-time stamp under the current user's registry key: it reads the stamp, validates it
 * against two date formats, compares calendar days, and writes the current time back only when it
 * lets the start through.
 */
#include "newswindow/StartupGates.h"

#include "net/helpers/DateText.h"
#include "net/helpers/RegistryValue.h"
#include "platform/base/Clock.h"
#include "platform/base/LastError.h"
#include "platform/files/Registry.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/KernelObject.h"
#include "platform/window/core/WindowPlacement.h"

#include <cstdio>
#include <cstring>

namespace {

struct DateFields {
    int year, month, day, hour, minute, second;
};

bool InRange(const DateFields& fields)
{
    // A text whose six numbers fall outside these bounds counts as invalid even when sscanf reads
    // all six.
    return fields.year >= 1 && fields.year <= 9999 && fields.month >= 1 && fields.month <= 12 && fields.day >= 1
        && fields.day <= 31 && fields.hour >= 0 && fields.hour <= 23 && fields.minute >= 0 && fields.minute <= 59
        && fields.second >= 0 && fields.second <= 59;
}

bool ReadsAs(const char* text, const char* pattern)
{
    DateFields fields {};
    // Both patterns need all six numbers; sscanf returns fewer when the text stops early or uses
    // another separator.
    return std::sscanf(text, pattern, &fields.year, &fields.month, &fields.day, &fields.hour, &fields.minute,
               &fields.second)
        == 6
        && InRange(fields);
}

} // namespace

BOOL OpenSingleInstanceMapping(const char* name, HANDLE& mapping, SingleInstanceBlock*& view)
{
    view = nullptr;
    // A page-file-backed mapping with this name; when the name is taken, a handle to the existing
    // object is still returned and ERROR_ALREADY_EXISTS is set, which is read right after.
    mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSingleInstanceSize, name);
    const BOOL existed = mapping && GetLastError() == ERROR_ALREADY_EXISTS;
    if (existed) {
        // Reopens the existing mapping with full access, so that the view below reaches the block
        // the first instance wrote.
        CloseHandle(mapping);
        mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name);
    }
    if (mapping)
        view = static_cast<SingleInstanceBlock*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kSingleInstanceSize));
    // The result says whether another process made the mapping first; view stays null when either
    // the mapping or the view fails.
    return existed;
}

void ShowRunningInstance(HWND window)
{
    // SW_SHOW unhides the window, and SW_SHOWNORMAL then restores it if it is minimized.
    ShowWindow(window, SW_SHOW);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    // Topmost and then not topmost raises the window above the others without leaving it pinned on
    // top.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
}

BOOL IsValidDateText(const CString& text)
{
    char buffer[25] = {};
    // Only the first 24 characters are parsed; the zeroed last byte keeps the copy terminated.
    std::strncpy(buffer, text.GetString(), 24);
    // Accepts year, month and day separated by dashes or by spaces, followed by
    // hours:minutes:seconds.
    return ReadsAs(buffer, "%d-%d-%d %d:%d:%d") || ReadsAs(buffer, "%d %d %d %d:%d:%d");
}

int CheckDailyGate()
{
    const std::tm now = platform::LocalTime(platform::CurrentTime());
    CString text;
    text.Format("%04d-%02d-%02d %02d:%02d:%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour,
        now.tm_min, now.tm_sec);

    const CString stored = ReadRegistryString(HKEY_CURRENT_USER, kDailyStampKey, kDailyStampValue);
    // A stamp that passes the check but names no time the clock knows
    // counts as no stamp.
    const std::time_t last = stored.IsEmpty() || !IsValidDateText(stored) ? -1 : ParseDateTime(stored);
    if (last != -1) {
        const std::tm then = platform::LocalTime(last);
        // Returns 1 (closed) when the clock's calendar day is the same as the stamp's or earlier,
        // which also covers a clock set back; a later day falls through and writes a new stamp.
        if (now.tm_year < then.tm_year)
            return 1;
        if (now.tm_year == then.tm_year && now.tm_mon < then.tm_mon)
            return 1;
        if (now.tm_year == then.tm_year && now.tm_mon == then.tm_mon && now.tm_mday <= then.tm_mday)
            return 1;
    }
    // The stamp is rewritten only when the start passes, so it names the last day the gate opened;
    // the length excludes the terminator.
    WriteRegistryString(kDailyStampKey, kDailyStampValue, text, static_cast<DWORD>(text.GetLength()));
    return 0;
}

BOOL WriteRegistryString(const CString& keyPath, const CString& valueName, const char* data, DWORD length)
{
    HKEY created = nullptr;
    // The key is first created, or opened if it exists, with create rights only, then reopened
    // with full access to set the value; both steps use the 64-bit registry view.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_CREATE_SUB_KEY | KEY_WOW64_64KEY, nullptr,
            &created, nullptr)
        != ERROR_SUCCESS)
        return FALSE;
    RegCloseKey(created);
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return FALSE;
    const BOOL set
        = RegSetValueEx(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), length) == ERROR_SUCCESS;
    RegCloseKey(key);
    return set;
}
