#include "platform/window/core/ServingWait.h"

#include "platform/base/Clock.h"
#include "platform/kernel/Wait.h"
#include "platform/kernel/WakeSignal.h"
#include "platform/window/core/internal/QueueSources.h"
#include "platform/window/core/internal/WindowSystem.h"

namespace platform::window {

DWORD WaitServingSentMessages(const HANDLE* handles, DWORD count, BOOL waitAll, DWORD timeoutMs)
{
    WindowSystem& system = WindowSystem::Get();
    platform::WakeSignal signal;
    std::function<void()> previousHook;
    std::shared_ptr<ThreadQueue> queue;
    {
        platform::LockGuard guard(WindowSystemLock());
        queue = system.CurrentQueueLocked();
        previousHook = queue->wakeHook;
        queue->wakeHook = [&signal, previousHook] {
            signal.Signal();
            if (previousHook)
                previousHook();
        };
    }
    std::uint64_t start = platform::Clock().TickMillis();
    DWORD result = WAIT_FAILED;
    for (;;) {
        ServePendingSends();
        DWORD remaining = INFINITE;
        if (timeoutMs != INFINITE) {
            std::uint64_t elapsed = platform::Clock().TickMillis() - start;
            remaining = elapsed >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - elapsed);
        }
        result = platform::WaitForObjectsOrWake(handles, count, waitAll, remaining, &signal);
        if (result != WAIT_OBJECT_0 + count)
            break;
    }
    {
        platform::LockGuard guard(WindowSystemLock());
        queue->wakeHook = previousHook;
    }
    return result;
}

} // namespace platform::window
