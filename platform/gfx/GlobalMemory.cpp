/*
 * Keeps every block in one process-wide table, keyed by a number that GlobalAlloc takes from a
 * counter and wraps in the handle. Lock, size, free and streams find blocks by looking that number
 * up under the table's lock. Bytes sit behind shared pointers, so a holder of one keeps them after
 * GlobalFree drops the entry.
 */
#include "platform/gfx/GlobalMemory.h"

#include "platform/base/Lock.h"
#include "platform/gfx/Limits.h"

#include <atomic>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

struct Blocks {
    platform::Lock lock;
    std::uint32_t next GUARDED_BY(lock) = 0x20000;
    std::unordered_map<std::uint32_t, std::shared_ptr<std::vector<std::uint8_t>>> blocks GUARDED_BY(lock);
};

Blocks& AllBlocks()
{
    // Allocated once and never deleted, so the table is still there for calls made during static
    // destruction at exit.
    static auto* blocks = new Blocks();
    return *blocks;
}

// Returns its own shared reference, so the bytes outlive a GlobalFree that another thread makes
// after the lock is released; null for an unknown handle.
std::shared_ptr<std::vector<std::uint8_t>> FindBlock(HGLOBAL block)
{
    Blocks& all = AllBlocks();
    platform::LockGuard guard(all.lock);
    auto it = all.blocks.find(HandleValue(block));
    return it == all.blocks.end() ? nullptr : it->second;
}

class BlockStream final : public IStream {
public:
    // Starts with one reference, owned by the caller of CreateStreamOnHGlobal.
    BlockStream(HGLOBAL block, bool deleteOnRelease)
        : m_block(block)
        , m_deleteOnRelease(deleteOnRelease)
    {
    }
    ULONG AddRef() override { return ++m_references; }
    // At zero it frees its block if asked to, then deletes itself; the object must not be touched
    // after a 0 return.
    ULONG Release() override
    {
        ULONG left = --m_references;
        if (left == 0) {
            if (m_deleteOnRelease)
                GlobalFree(m_block);
            delete this;
        }
        return left;
    }
    std::span<const std::uint8_t> Bytes() override
    {
        // Looks the block up on each call and keeps the result, so the span lasts until the next
        // call or the final Release.
        m_bytes = FindBlock(m_block);
        if (!m_bytes)
            return {};
        return { m_bytes->data(), m_bytes->size() };
    }

private:
    HGLOBAL m_block;
    bool m_deleteOnRelease;
    std::atomic<ULONG> m_references = 1;
    // Keeps the bytes handed out alive even if the block is freed meanwhile.
    std::shared_ptr<std::vector<std::uint8_t>> m_bytes;
};

} // namespace

// The flags are ignored. Blocks are zero-filled.
HGLOBAL GlobalAlloc(UINT, size_t size)
{
    if (size == 0 || size > platform::gfx::kMaxGlobalBlockBytes)
        return nullptr;
    std::shared_ptr<std::vector<std::uint8_t>> bytes;
    try {
        bytes = std::make_shared<std::vector<std::uint8_t>>(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    Blocks& all = AllBlocks();
    platform::LockGuard guard(all.lock);
    // Post-increment: the first block gets 0x20000, the next 0x20001.
    std::uint32_t value = all.next++;
    all.blocks.emplace(value, std::move(bytes));
    return HandleFromValue<HGLOBAL>(value);
}

LPVOID GlobalLock(HGLOBAL block)
{
    auto bytes = FindBlock(block);
    return bytes ? bytes->data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL block)
{
    return FALSE; // no lock count is kept; FALSE means "unlocked"
}

size_t GlobalSize(HGLOBAL block)
{
    auto bytes = FindBlock(block);
    return bytes ? bytes->size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    Blocks& all = AllBlocks();
    platform::LockGuard guard(all.lock);
    // erase returns 1 for a known handle and gives null; a stale handle is returned unchanged.
    return all.blocks.erase(HandleValue(block)) ? nullptr : block;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream)
{
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    if (!FindBlock(block))
        return E_INVALIDARG;
    *stream = new BlockStream(block, deleteOnRelease != 0);
    return S_OK;
}
