#pragma once

// The updater's side of the two events around an update, and the wait for
// the host's process to end.

#include "platform/base/WinTypes.h"

// Created by the host; setting it asks the host to exit.
constexpr char kHostExitEvent[] = "*_TRAVIK_EXIT_*";
// Created by the updater (manual reset, not set); whoever sets it closes the
// updater without replacing anything.
constexpr char kUpdaterExitEvent[] = "*_UPDATER_EXIT_*";

// Opens the named event and sets it; FALSE when it does not exist.
BOOL SignalNamedEvent(const char* name);

enum class HostWait {
    HostEnded,
    ExitRequested,
};

// Waits, without a time limit, until the process that owns `hostWindow` has
// ended or `exitEvent` is set, dispatching this thread's messages
// meanwhile. A window that no longer exists ends the wait at once.
HostWait WaitForHostExit(HWND hostWindow, HANDLE exitEvent);
