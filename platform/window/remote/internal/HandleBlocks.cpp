/*
 * Hands out window handles from 65536-handle blocks recorded in a table file shared by the user's
 * processes. HandleBlockTable maps the file, takes blocks under an exclusive flock and reads any
 * block's holder. NextWindowHandle keeps this process's current block under a lock and takes a new
 * one when it runs out or after a fork.
 */
#include "platform/window/remote/internal/HandleBlocks.h"

#include "platform/base/Lock.h"
#include "platform/window/remote/internal/ChannelProtocol.h"
#include "platform/window/remote/internal/WindowChannel.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::window {

namespace {

constexpr std::uint32_t kHandlesPerBlock = std::uint32_t(1) << kHandleBlockShift;
// Entry 0 is where the last search ended; entry b the process of block b.
constexpr std::size_t kTableBytes = kHandleBlocks * sizeof(std::uint32_t);

bool ProcessRuns(pid_t process)
{
    return kill(process, 0) == 0 || errno == EPERM;
}

HandleBlockTable& OwnTable()
{
    // Allocated and never freed, so the mapping stays usable by code that runs during exit.
    static auto* table = new HandleBlockTable(channel::OwnFolder());
    return *table;
}

struct OwnBlocks {
    Lock lock;
    // The process these blocks belong to: a forked child takes its own.
    pid_t process GUARDED_BY(lock) = 0;
    std::uint32_t next GUARDED_BY(lock) = 0;
    std::uint32_t end GUARDED_BY(lock) = 0;
    // The last block used; when the table gives none, the next one is
    // used unrecorded, so handles stay unique within the process.
    std::uint32_t last GUARDED_BY(lock) = 0;
};

OwnBlocks& Own()
{
    static auto* own = new OwnBlocks;
    return *own;
}

} // namespace

HandleBlockTable::HandleBlockTable(const std::string& folder)
{
    if (folder.empty())
        return;
    const std::string path = folder + "/window-blocks";
    // O_NOFOLLOW refuses a symbolic link at the path, and 0600 keeps a newly created table private
    // to the user.
    m_descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_descriptor < 0)
        return;
    // Growing the file once is enough: new bytes read as zero, free.
    if (flock(m_descriptor, LOCK_EX) == 0) {
        // The size check and growth run under the exclusive lock so processes starting together do
        // not race; a failed ftruncate leaves the table unmapped and every call failing.
        if (lseek(m_descriptor, 0, SEEK_END) < static_cast<off_t>(kTableBytes) && ftruncate(m_descriptor, kTableBytes) != 0) {
            flock(m_descriptor, LOCK_UN);
            return;
        }
        flock(m_descriptor, LOCK_UN);
    }
    void* view = mmap(nullptr, kTableBytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_descriptor, 0);
    if (view != MAP_FAILED)
        m_entries = static_cast<std::uint32_t*>(view);
}

HandleBlockTable::~HandleBlockTable()
{
    if (m_entries)
        munmap(m_entries, kTableBytes);
    if (m_descriptor >= 0)
        close(m_descriptor);
}

std::uint32_t HandleBlockTable::Load(std::uint32_t index) const
{
    return __atomic_load_n(&m_entries[index], __ATOMIC_ACQUIRE);
}

std::uint32_t HandleBlockTable::TakeBlock()
{
    if (!m_entries || flock(m_descriptor, LOCK_EX) != 0)
        return 0;
    const auto self = static_cast<std::uint32_t>(getpid());
    const std::uint32_t cursor = Load(0);
    std::uint32_t taken = 0;
    for (std::uint32_t step = 1; step < kHandleBlocks && !taken; ++step) {
        // Tries blocks 1 to 0x7FFF once each, starting after the cursor: with cursor 5 the first
        // tried is 6, and with cursor 0x7FFF it wraps to 1. Block 0 is never chosen.
        const std::uint32_t block = (cursor + step - 1) % (kHandleBlocks - 1) + 1;
        const std::uint32_t holder = Load(block);
        // A block this process already holds is skipped, so each call gives a different block
        // while one is free.
        if (holder == 0 || (holder != self && !ProcessRuns(static_cast<pid_t>(holder)))) {
            __atomic_store_n(&m_entries[block], self, __ATOMIC_RELEASE);
            __atomic_store_n(&m_entries[0], block, __ATOMIC_RELEASE);
            taken = block;
        }
    }
    flock(m_descriptor, LOCK_UN);
    return taken;
}

std::optional<pid_t> HandleBlockTable::ForeignOwner(std::uint32_t handle) const
{
    // The high 16 bits: handle 0x30005 is in block 3.
    const std::uint32_t block = handle >> kHandleBlockShift;
    if (block == 0 || block >= kHandleBlocks || !m_entries)
        return std::nullopt;
    const auto holder = static_cast<pid_t>(Load(block));
    if (holder <= 0 || holder == getpid() || !ProcessRuns(holder))
        return std::nullopt;
    return holder;
}

std::uint32_t NextWindowHandle()
{
    OwnBlocks& own = Own();
    LockGuard guard(own.lock);
    const bool newProcess = own.process != getpid();
    // On the first call own.process is 0, so it counts as a new process too.
    if (newProcess || own.next == own.end) {
        std::uint32_t block = OwnTable().TakeBlock();
        if (!block)
            block = own.last % (kHandleBlocks - 1) + 1;
        own.last = block;
        own.next = block << kHandleBlockShift;
        own.end = own.next + kHandlesPerBlock;
        own.process = getpid();
        if (newProcess)
            OpenWindowChannel();
    }
    // Block 0 is never given, so no handle is 0.
    return own.next++;
}

std::optional<pid_t> ForeignOwnerOfHandle(std::uint32_t handle)
{
    return OwnTable().ForeignOwner(handle);
}

} // namespace platform::window
