#pragma once

// The state behind every waitable kernel object: a signaled flag and a
// sequence number that changes whenever the flag is set, so that a waiter can
// sleep on the sequence with a futex and never miss a change that happened
// after it looked. A cell lives in process memory, or in a shared file
// mapping for the named events (then its futex is a shared one).
//
// Thread-safe; also safe between processes when the cell is in shared memory.

#include <atomic>
#include <cstdint>

namespace platform {

enum class CellScope {
    Process,
    CrossProcess,
};

struct SignalCell {
    std::atomic<std::uint32_t> signaled { 0 };
    std::atomic<std::uint32_t> sequence { 0 };

    bool IsSet() const { return signaled.load(std::memory_order_acquire) != 0; }
    // Sets the flag and wakes every waiter.
    void Set(CellScope scope);
    void Reset() { signaled.store(0, std::memory_order_release); }
    // Takes the signal (auto-reset); false when it was not set.
    bool TryTake();
    // Wakes every waiter without a change of state (they look again).
    void Nudge(CellScope scope);
};

static_assert(sizeof(std::atomic<std::uint32_t>) == 4 && std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(sizeof(SignalCell) == 8);

} // namespace platform
