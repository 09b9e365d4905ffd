#pragma once

// Start-up calls of COM, OLE and sockets. Nothing here needs starting on this
// platform, so they only count: each thread's COM/OLE calls nest as on the
// platform (S_OK for the first, S_FALSE for a nested one), and the counts
// are readable for tests. Safe on any thread.

#include "platform/base/WinTypes.h"

constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_MULTITHREADED = 0x0;

HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD concurrency);
void CoUninitialize();
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

// 0, with `data` (when given) naming the version asked for.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
BOOL AfxSocketInit(WSADATA* data = nullptr);

namespace platform {

struct StartupCounts {
    int comInitializations; // this thread's open CoInitialize/OleInitialize calls
    long socketStartups;    // every WSAStartup and AfxSocketInit of the process
};
StartupCounts StartupCountsForTesting();

} // namespace platform
