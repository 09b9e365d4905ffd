/*
 * Waits run as a loop over signal cells. Each pass snapshots every cell's sequence, tries the
 * objects (any, or all together), then the wake signal. Only then does it sleep on all sequences
 * with futex_waitv. Taking the snapshot before looking means a set between the look and the sleep
 * bumps a sequence, so the sleep returns at once. The public waits turn handles into targets and
 * keep each object referenced for the whole wait.
 */
#include "platform/kernel/Wait.h"

#include "platform/base/LastError.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/WakeSignal.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <linux/futex.h>
#include <optional>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using Deadline = std::optional<timespec>;

Deadline DeadlineAfter(DWORD timeoutMs)
{
    if (timeoutMs == INFINITE)
        return std::nullopt;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Splits the timeout so nanoseconds carry into seconds. For now = 5 s + 900,000,000 ns and
    // 1,500 ms, nanos is 1,400,000,000, giving a deadline of 7 s + 400,000,000 ns.
    long long nanos = now.tv_nsec + static_cast<long long>(timeoutMs % 1000) * 1'000'000;
    timespec deadline {};
    deadline.tv_sec = now.tv_sec + timeoutMs / 1000 + nanos / 1'000'000'000;
    deadline.tv_nsec = static_cast<long>(nanos % 1'000'000'000);
    return deadline;
}

bool Passed(const Deadline& deadline)
{
    // No deadline means INFINITE, which never passes.
    if (!deadline)
        return false;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec > deadline->tv_sec || (now.tv_sec == deadline->tv_sec && now.tv_nsec >= deadline->tv_nsec);
}

bool Acquire(const WaitTarget& target)
{
    // An auto-reset target is taken by one waiter through compare-exchange; a manual-reset one
    // only has to be set and stays set.
    return target.autoReset ? target.cell->TryTake() : target.cell->IsSet();
}

void GiveBack(const WaitTarget& target)
{
    if (target.autoReset)
        target.cell->Set(target.scope);
}

// Takes every target's signal, or none: a signal taken before another target
// turned out to be gone is given back.
bool AcquireAll(const std::vector<WaitTarget>& targets, size_t count)
{
    // Looking first avoids taking and giving back signals when some object is plainly not set.
    for (size_t i = 0; i < count; ++i) {
        if (!targets[i].cell->IsSet())
            return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!Acquire(targets[i])) {
            for (size_t taken = 0; taken < i; ++taken)
                GiveBack(targets[taken]);
            return false;
        }
    }
    return true;
}

// Sleeps until one of the sequence numbers differs from its snapshot, the
// deadline passes or a spurious wake-up comes; the caller looks again.
void SleepOnSequences(const std::vector<WaitTarget>& targets, const std::vector<std::uint32_t>& snapshot, const Deadline& deadline)
{
    std::vector<futex_waitv> waiters(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        waiters[i].val = snapshot[i];
        waiters[i].uaddr = reinterpret_cast<std::uintptr_t>(&targets[i].cell->sequence);
        waiters[i].flags = FUTEX_32 | (targets[i].scope == CellScope::Process ? FUTEX_PRIVATE_FLAG : 0);
        waiters[i].__reserved = 0;
    }
    const timespec* timeout = deadline ? &*deadline : nullptr;
    // Every return, whether a change, a time-out or an interruption, goes back to the caller's
    // loop, which looks again. The deadline is absolute on the monotonic clock.
    syscall(SYS_futex_waitv, waiters.data(), static_cast<unsigned>(waiters.size()), 0u, timeout, CLOCK_MONOTONIC);
}

// `targets` holds the objects, then the wake signal when there is one.
DWORD WaitForTargets(const std::vector<WaitTarget>& targets, size_t objectCount, bool waitAll, DWORD timeoutMs)
{
    const bool hasWake = targets.size() > objectCount;
    const Deadline deadline = DeadlineAfter(timeoutMs);
    std::vector<std::uint32_t> snapshot(targets.size());
    for (;;) {
        for (size_t i = 0; i < targets.size(); ++i)
            snapshot[i] = targets[i].cell->sequence.load(std::memory_order_acquire);
        if (waitAll) {
            // With no objects, wait-all cannot succeed on objects, so only the wake signal or the
            // time-out ends the wait.
            if (objectCount > 0 && AcquireAll(targets, objectCount))
                return WAIT_OBJECT_0;
        } else {
            for (size_t i = 0; i < objectCount; ++i) {
                if (Acquire(targets[i]))
                    return WAIT_OBJECT_0 + static_cast<DWORD>(i);
            }
        }
        if (hasWake && targets[objectCount].cell->TryTake())
            return WAIT_OBJECT_0 + static_cast<DWORD>(objectCount);
        // A zero time-out polls once and never sleeps.
        if (timeoutMs == 0 || Passed(deadline))
            return WAIT_TIMEOUT;
        SleepOnSequences(targets, snapshot, deadline);
    }
}

} // namespace

DWORD WaitForObjectsOrWake(const HANDLE* handles, DWORD count, BOOL waitAll, DWORD timeoutMs, WakeSignal* wake)
{
    if (count > MAXIMUM_WAIT_OBJECTS || (count == 0 && !wake) || (count > 0 && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The references keep every object alive while the wait runs, even when
    // another thread closes its handle.
    std::vector<std::shared_ptr<KernelObject>> objects;
    std::vector<WaitTarget> targets;
    objects.reserve(count);
    targets.reserve(count + 1);
    for (DWORD i = 0; i < count; ++i) {
        std::shared_ptr<KernelObject> object = FindKernelObject(HandleValue(handles[i]));
        // A failed lookup becomes an empty target, so a stale handle and an unwaitable object fail
        // alike.
        WaitTarget target = object ? object->Target() : WaitTarget {};
        if (!target.cell) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
        targets.push_back(target);
    }
    if (wake)
        targets.push_back(WaitTarget { &wake->CellForWait(), CellScope::Process, true });
    return WaitForTargets(targets, count, waitAll, timeoutMs);
}

} // namespace platform

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs)
{
    return platform::WaitForObjectsOrWake(&handle, 1, FALSE, timeoutMs, nullptr);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs)
{
    // Rejected here because WaitForObjectsOrWake accepts zero objects when a wake signal is given.
    if (count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return platform::WaitForObjectsOrWake(handles, count, waitAll, timeoutMs, nullptr);
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
