/*
 * Keeps timers in the owning thread's ThreadQueue, as records with an absolute due tick on the
 * process clock. SetTimer and KillTimer edit that list under WindowSystemLock. The message reader
 * turns due timers into WM_TIMER through TakeDueTimerLocked, and uses NextTimerDueLocked to bound
 * how long it sleeps.
 */
#include "platform/window/core/Timers.h"

#include "platform/base/Clock.h"
#include "platform/window/core/internal/QueueSources.h"
#include "platform/window/core/internal/WindowSystem.h"

#include <algorithm>

using namespace platform::window;

namespace {

// Under the lock: the queue that holds `window`'s timers, the calling
// thread's for a null window; null for a dead window.
std::shared_ptr<ThreadQueue> TimerQueueLocked(WindowSystem& system, HWND window) REQUIRES(WindowSystemLock())
{
    // A window timer lives in the owning window's queue, which may belong to another thread; a
    // thread timer lives in the caller's queue.
    if (!window)
        return system.CurrentQueueLocked();
    WindowRecord* record = system.FindLocked(window);
    return record ? record->queue : nullptr;
}

} // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback)
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    std::shared_ptr<ThreadQueue> queue = TimerQueueLocked(system, window);
    if (!queue)
        return 0;
    if (!window) {
        // Thread timers get ids of their own, away from window timer ids.
        static UINT_PTR s_nextThreadTimer = 0x7FFF0000;
        id = ++s_nextThreadTimer;
    }
    // An interval of 0 counts as 1 ms, so a timer is never due at the tick it was set: 0 ms set at
    // tick 2000 is due at 2001.
    std::uint64_t due = platform::Clock().TickMillis() + std::max<UINT>(milliseconds, 1);
    auto it = std::find_if(queue->timers.begin(), queue->timers.end(),
        [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    // A timer is keyed by window and id. Setting an existing key replaces its interval, callback
    // and due tick, which restarts it.
    if (it == queue->timers.end()) {
        queue->timers.push_back({ window, id, milliseconds, due, callback });
    } else {
        it->interval = milliseconds;
        it->due = due;
        it->callback = callback;
    }
    // The wake lets a sleeping reader recompute its wait bound from the new due tick.
    WindowSystem::WakeLocked(*queue);
    return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    std::shared_ptr<ThreadQueue> queue = TimerQueueLocked(system, window);
    if (!queue)
        return FALSE;
    // Both window and id must match, so a window timer cannot be killed through a null window, nor
    // a thread timer through a window.
    size_t removed = std::erase_if(queue->timers, [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    return removed ? TRUE : FALSE;
}

namespace platform::window {

// Takes the first due timer in list order. When removing, the next due tick is now plus the
// interval, so a late timer fires once and the missed periods are dropped. Example: interval 100,
// due 1000, read at 1350, gives a next due tick of 1450.
std::optional<MSG> TakeDueTimerLocked(ThreadQueue& queue, HWND filter, bool remove)
{
    std::uint64_t now = platform::Clock().TickMillis();
    for (Timer& timer : queue.timers) {
        if (timer.due > now)
            continue;
        if (filter && !MatchesWindowFilterLocked(timer.window, filter))
            continue;
        MSG msg {};
        msg.hwnd = timer.window;
        msg.message = WM_TIMER;
        msg.wParam = timer.id;
        msg.lParam = reinterpret_cast<LPARAM>(timer.callback);
        msg.time = static_cast<DWORD>(now);
        if (remove)
            timer.due = now + std::max<UINT>(timer.interval, 1);
        return msg;
    }
    return std::nullopt;
}

// Scans every timer whatever its window; an empty list gives nullopt, which the readers take as no
// timer bound.
std::optional<std::uint64_t> NextTimerDueLocked(const ThreadQueue& queue)
{
    std::optional<std::uint64_t> earliest;
    for (const Timer& timer : queue.timers) {
        if (!earliest || timer.due < *earliest)
            earliest = timer.due;
    }
    return earliest;
}

} // namespace platform::window
