#pragma once

// The seam for waits that keep serving sent messages: a thread's message
// queue owns a `WakeSignal` that other threads fire when they send to it,
// and the thread waits for its objects or that signal in one call. When the
// signal wins, the caller serves what arrived and waits again.

#include "platform/base/WinTypes.h"
#include "platform/kernel/SignalCell.h"

namespace platform {

// An auto-reset signal in process memory. `Signal` may be called from any
// thread, also while nobody waits (the next wait then returns at once);
// several signals before a wait count as one.
class WakeSignal {
public:
    WakeSignal() = default;
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    void Signal() { m_cell.Set(CellScope::Process); }
    // Takes a pending signal without waiting; false when none was pending.
    bool TryConsume() { return m_cell.TryTake(); }

    SignalCell& CellForWait() { return m_cell; }

private:
    SignalCell m_cell;
};

// Waits for the objects (any or all, as WaitForMultipleObjects) or for
// `wake`, whichever comes first. Returns WAIT_OBJECT_0 + i for an object,
// WAIT_OBJECT_0 + count when the wake signal fired (it is consumed),
// WAIT_TIMEOUT or WAIT_FAILED. Objects are looked at before the signal, so
// an object that is already signaled wins. `count` may be 0 when `wake` is
// given; `wake` may be null. With `waitAll`, the wake signal still ends the
// wait on its own.
DWORD WaitForObjectsOrWake(const HANDLE* handles, DWORD count, BOOL waitAll, DWORD timeoutMs, WakeSignal* wake);

} // namespace platform
