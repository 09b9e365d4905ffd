/*
 * Implements two waits that watch the calling thread's message queue alongside kernel handles.
 * Both install a QueueWakeHook, so any wake of the queue also fires a WakeSignal passed to
 * WaitForObjectsOrWake; the loops treat WAIT_OBJECT_0 + count from that call as such a wake.
 * MsgWaitForMultipleObjects looks for a waiting message under the lock before each wait and
 * returns when one is present. WaitServingSentMessages serves incoming sends itself and waits
 * again until a handle or the timeout ends the wait.
 */
#include "platform/window/core/ServingWait.h"

#include "platform/base/Clock.h"
#include "platform/kernel/Wait.h"
#include "platform/kernel/WakeSignal.h"
#include "platform/window/core/internal/QueueSources.h"
#include "platform/window/core/internal/WindowSystem.h"

#include <algorithm>

using namespace platform::window;

namespace {

// Fires `signal` whenever the calling thread's queue is woken, for as long
// as it lives; the hook that was there before is called too and comes back.
class QueueWakeHook {
public:
    explicit QueueWakeHook(platform::WakeSignal& signal)
    {
        platform::LockGuard guard(WindowSystemLock());
        m_queue = WindowSystem::Get().CurrentQueueLocked();
        m_previous = m_queue->wakeHook;
        // The hook is chained: it fires signal and then the hook the queue had before, so nested
        // waits on one thread all wake. signal is captured by reference, so the hook must be
        // restored before the WakeSignal dies. Callers declare the hook after the signal, and
        // destruction order gives exactly that.
        m_queue->wakeHook = [&signal, previous = m_previous] {
            signal.Signal();
            if (previous)
                previous();
        };
    }
    ~QueueWakeHook()
    {
        platform::LockGuard guard(WindowSystemLock());
        // The saved hook is restored rather than cleared, so an outer QueueWakeHook on the same
        // thread keeps working.
        m_queue->wakeHook = m_previous;
    }
    QueueWakeHook(const QueueWakeHook&) = delete;
    QueueWakeHook& operator=(const QueueWakeHook&) = delete;

    ThreadQueue& Queue() const { return *m_queue; }

private:
    std::shared_ptr<ThreadQueue> m_queue;
    std::function<void()> m_previous;
};

// Milliseconds left of `timeoutMs` since `start`.
DWORD Remaining(DWORD timeoutMs, std::uint64_t start)
{
    // Example: a timeout of 500 started at tick 1000 gives 300 at tick 1200, and 0 from tick 1500
    // on, never going below zero.
    if (timeoutMs == INFINITE)
        return INFINITE;
    const std::uint64_t elapsed = platform::Clock().TickMillis() - start;
    return elapsed >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - elapsed);
}

} // namespace

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask)
{
    // A zero wakeMask leaves the queue out entirely.
    if (!wakeMask)
        return WaitForMultipleObjects(count, handles, waitAll, timeoutMs);
    platform::WakeSignal signal;
    QueueWakeHook hook(signal);
    const std::uint64_t start = platform::Clock().TickMillis();
    for (;;) {
        DWORD bound = Remaining(timeoutMs, start);
        {
            platform::LockGuard guard(WindowSystemLock());
            ThreadQueue& queue = hook.Queue();
            // Nothing is removed here (the timer check passes remove false), so the message is
            // still there for the caller to read.
            if (!queue.incoming.empty() || !queue.posted.empty() || !queue.input.empty() || queue.quitPosted
                || FindWindowToPaintLocked(queue, nullptr) || TakeDueTimerLocked(queue, nullptr, false))
                return WAIT_OBJECT_0 + count;
            // A timer coming due is a message too.
            if (std::optional<std::uint64_t> due = NextTimerDueLocked(queue)) {
                const std::uint64_t now = platform::Clock().TickMillis();
                // Clamps the wait to the time until the next timer, capped at 1000 ms. For
                // example, with 500 ms left and a timer due in 40 ms, the wait is 40 ms.
                bound = std::min<DWORD>(bound, static_cast<DWORD>(std::min<std::uint64_t>(*due > now ? *due - now : 0, 1000)));
            }
        }
        const DWORD result = platform::WaitForObjectsOrWake(handles, count, waitAll, bound, &signal);
        // A queue wake goes back to the check. If no message is found there, the loop waits again
        // with the time that is left.
        if (result == WAIT_OBJECT_0 + count)
            continue;
        // A timeout caused by the timer bound rather than the caller's timeout loops to check
        // timers again.
        if (result == WAIT_TIMEOUT && Remaining(timeoutMs, start) != 0)
            continue;
        return result;
    }
}

namespace platform::window {

DWORD WaitServingSentMessages(const HANDLE* handles, DWORD count, BOOL waitAll, DWORD timeoutMs)
{
    platform::WakeSignal signal;
    QueueWakeHook hook(signal);
    const std::uint64_t start = platform::Clock().TickMillis();
    for (;;) {
        // Sends are served before each wait, and a queue wake only leads back here. The caller
        // therefore sees only handle results, a failure or the timeout.
        ServePendingSends();
        const DWORD result = platform::WaitForObjectsOrWake(handles, count, waitAll, Remaining(timeoutMs, start), &signal);
        if (result != WAIT_OBJECT_0 + count)
            return result;
    }
}

} // namespace platform::window
