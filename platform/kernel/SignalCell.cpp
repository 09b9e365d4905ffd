/*
 * Sets, takes and wakes a signal cell. Each wake bumps the sequence before the futex wake, so a
 * waiter still holding the old sequence never sleeps through it.
 */
#include "platform/kernel/SignalCell.h"

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

void SignalCell::Set(CellScope scope)
{
    signaled.store(1, std::memory_order_release);
    Nudge(scope);
}

bool SignalCell::TryTake()
{
    std::uint32_t expected = 1;
    return signaled.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
}

void SignalCell::Nudge(CellScope scope)
{
    sequence.fetch_add(1, std::memory_order_acq_rel);
    int op = FUTEX_WAKE;
    // A private futex only matches waiters in the same process.
    if (scope == CellScope::Process)
        op |= FUTEX_PRIVATE_FLAG;
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&sequence), op, INT_MAX, nullptr, nullptr, 0);
}

} // namespace platform
