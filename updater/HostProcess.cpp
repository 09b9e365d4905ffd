/*
 * Lets the updater signal a named event and wait for the host's process to end while keeping its
 * own window responsive. WaitForHostExit turns the host window into a process handle, then waits
 * on that handle and the exit event together, also waking for queued input, which
 * DispatchQueuedMessages dispatches. A quit request found there ends the wait early and is posted
 * again for the loop that owns it.
 */
#include "updater/HostProcess.h"

#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Wait.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/ServingWait.h"

BOOL SignalNamedEvent(const char* name)
{
    // Opening rather than creating means a name nobody created gives null and FALSE, not a fresh
    // unset event; the handle is closed right after, so the event lives on only through its
    // creator.
    HANDLE event = OpenEvent(EVENT_ALL_ACCESS, FALSE, name);
    if (!event)
        return FALSE;
    const BOOL set = SetEvent(event);
    CloseHandle(event);
    return set;
}

namespace {

// Dispatches what is queued; false when the program was asked to quit (the
// request is put back for the loop that owns it).
bool DispatchQueuedMessages()
{
    MSG message {};
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Posting the quit again leaves it for the modal or main loop that owns it; the wait
            // itself ends here.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return true;
}

} // namespace

HostWait WaitForHostExit(HWND hostWindow, HANDLE exitEvent)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(hostWindow, &processId);
    // A process id of 0 means the window no longer exists, so there is no process to wait on.
    HANDLE host = processId ? OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId) : nullptr;
    // Without a process handle the exit event is only polled: already set gives ExitRequested,
    // anything else counts as the host having ended.
    if (!host)
        return WaitForSingleObject(exitEvent, 0) == WAIT_OBJECT_0 ? HostWait::ExitRequested : HostWait::HostEnded;
    const HANDLE handles[2] = { exitEvent, host };
    HostWait result = HostWait::HostEnded;
    for (;;) {
        // Index 0 is the exit event, 1 the host and WAIT_OBJECT_0 + 2 means input arrived; with
        // the event listed first, it wins when both are signalled at once.
        const DWORD woken = MsgWaitForMultipleObjects(2, handles, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) {
            result = HostWait::ExitRequested;
            break;
        }
        // Anything but input (the host ending, a failed or abandoned wait) ends the loop with
        // HostEnded, as does a quit request found while dispatching.
        if (woken != WAIT_OBJECT_0 + 2 || !DispatchQueuedMessages())
            break;
    }
    CloseHandle(host);
    return result;
}
