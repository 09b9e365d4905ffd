/*
 * Stands in for COM, OLE and socket start-up by counting. COM and OLE share one per-thread nesting
 * count that never drops below zero. Each WSAStartup adds to a process-wide atomic count, which
 * WSACleanup leaves unchanged.
 */
#include "platform/kernel/StartupCalls.h"

#include <atomic>
#include <cstring>

namespace {

thread_local int t_comInitializations = 0;
std::atomic<long> g_socketStartups { 0 };

HRESULT EnterCom()
{
    return t_comInitializations++ == 0 ? S_OK : S_FALSE;
}

void LeaveCom()
{
    if (t_comInitializations > 0)
        --t_comInitializations;
}

} // namespace

HRESULT CoInitialize(LPVOID)
{
    return EnterCom();
}

HRESULT CoInitializeEx(LPVOID, DWORD)
{
    return EnterCom();
}

void CoUninitialize()
{
    LeaveCom();
}

HRESULT OleInitialize(LPVOID)
{
    return EnterCom();
}

void OleUninitialize()
{
    LeaveCom();
}

int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    ++g_socketStartups;
    if (data) {
        // Zeroed first, so the description and status read as empty strings and the vendor pointer
        // is null.
        std::memset(data, 0, sizeof *data);
        data->wVersion = versionRequested;
        data->wHighVersion = versionRequested;
    }
    return 0;
}

int WSACleanup()
{
    return 0;
}

BOOL AfxSocketInit(WSADATA* data)
{
    return WSAStartup(0x0202, data) == 0;
}

namespace platform {

StartupCounts StartupCountsForTesting()
{
    return { t_comInitializations, g_socketStartups.load() };
}

} // namespace platform
