#pragma once

// Window handles that mean something to every process of the user.
//
// A handle is a 32-bit value: a block number in its high 16 bits and a
// counter in its low 16. Each process takes blocks from one table in the
// user's kernel-object folder ("window-blocks"), which records the process
// id that took each block, so a handle from another process (a host window
// in a request block, a first instance's window in a single-instance block)
// names its owner. Blocks of processes that have ended are taken again;
// within a process no handle is ever given twice. Block numbers stay below
// 0x8000, so handles stay positive as 32-bit integers.
//
// Taking the first block also opens the process's window channel
// (WindowChannel.h), through which other processes reach its windows.
// Internal to platform/window. Thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform::window {

constexpr unsigned kHandleBlockShift = 16;
constexpr std::uint32_t kHandleBlocks = 0x8000;

// The table of one kernel-object folder, mapped shared.
class HandleBlockTable {
public:
    // Unusable (every call fails) when the folder or its table is.
    explicit HandleBlockTable(const std::string& folder);
    ~HandleBlockTable();
    HandleBlockTable(const HandleBlockTable&) = delete;
    HandleBlockTable& operator=(const HandleBlockTable&) = delete;

    // Takes a free block for this process; 0 when none is free or the
    // table is unusable.
    std::uint32_t TakeBlock();
    // The running process, other than this one, that took the block of
    // `handle`; nothing for this process's blocks and blocks nobody holds.
    std::optional<pid_t> ForeignOwner(std::uint32_t handle) const;

private:
    std::uint32_t Load(std::uint32_t index) const;

    int m_descriptor = -1;
    std::uint32_t* m_entries = nullptr;
};

// The next handle value of this process; never 0.
std::uint32_t NextWindowHandle();

// `HandleBlockTable::ForeignOwner` in this process's own folder.
std::optional<pid_t> ForeignOwnerOfHandle(std::uint32_t handle);

} // namespace platform::window
