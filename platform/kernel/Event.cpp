/*
 * Implements events as the platform's kernel handles. An unnamed event keeps its signal cell
 * inside the object, while a named one keeps it in a file that every process opening the name maps
 * shared. OpenNamedEvent creates or opens the file and hands Open a callback that fills the block.
 * It then maps the file again and checks the block before wrapping it. SetEvent and ResetEvent
 * find the object by its handle and act on whichever cell it holds.
 */
#include "platform/kernel/Event.h"

#include "platform/base/LastError.h"
#include "platform/kernel/internal/NamedObject.h"
#include "platform/kernel/KernelObject.h"

#include <cstddef>
#include <sys/mman.h>

namespace platform {
namespace {

// The shared state of a named event, at the start of its file. Written by
// other processes of the user: checked before use.
struct SharedEventBlock {
    std::uint32_t magic;
    std::uint32_t manualReset;
    SignalCell cell;
};
// The layout is pinned because processes map the same bytes and read the fields at these offsets.
static_assert(sizeof(SharedEventBlock) == 16);
static_assert(offsetof(SharedEventBlock, cell) == 8);

constexpr std::uint32_t kEventMagic = 0x54455654; // "TVET"

SharedEventBlock* MapBlock(int descriptor)
{
    void* address = mmap(nullptr, sizeof(SharedEventBlock), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    return address == MAP_FAILED ? nullptr : static_cast<SharedEventBlock*>(address);
}

class EventObject final : public KernelObject {
public:
    EventObject(bool manualReset, bool initialState)
        : m_cell(&m_localCell)
        , m_scope(CellScope::Process)
        , m_manualReset(manualReset)
    {
        if (initialState)
            m_localCell.signaled.store(1, std::memory_order_relaxed);
    }

    // manualReset comes from the shared block, not from the caller, so every opener agrees on it.
    EventObject(std::unique_ptr<NamedObjectFile> file, SharedEventBlock* block)
        : m_cell(&block->cell)
        , m_scope(CellScope::CrossProcess)
        , m_manualReset(block->manualReset != 0)
        , m_file(std::move(file))
        , m_block(block)
    {
    }

    ~EventObject() override
    {
        if (m_block)
            munmap(m_block, sizeof(SharedEventBlock));
    }

    // The third value is true for an auto-reset event.
    WaitTarget Target() override { return { m_cell, m_scope, !m_manualReset }; }
    void Set() { m_cell->Set(m_scope); }
    void Reset() { m_cell->Reset(); }

private:
    SignalCell m_localCell;
    SignalCell* m_cell;
    const CellScope m_scope;
    const bool m_manualReset;
    std::unique_ptr<NamedObjectFile> m_file;
    SharedEventBlock* m_block = nullptr;
};

std::shared_ptr<EventObject> FindEvent(HANDLE event)
{
    auto object = FindKernelObjectOf<EventObject>(HandleValue(event));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

HANDLE OpenNamedEvent(LPCSTR name, NamedOpen mode, bool manualReset, bool initialState)
{
    auto initialize = [&](int descriptor) {
        SharedEventBlock* block = MapBlock(descriptor);
        if (!block)
            return false;
        block->manualReset = manualReset ? 1 : 0;
        block->cell.signaled.store(initialState ? 1 : 0, std::memory_order_relaxed);
        // The magic is written after the other fields, and opening checks it before using the
        // block.
        block->magic = kEventMagic;
        munmap(block, sizeof(SharedEventBlock));
        return true;
    };
    NamedObjectFile::Result opened = NamedObjectFile::Open(NamedKind::Event, name, mode, sizeof(SharedEventBlock), initialize);
    if (!opened.file) {
        SetLastError(opened.error);
        return nullptr;
    }
    // A file shorter than the block is refused before mapping, so no access runs past its end.
    SharedEventBlock* block = opened.file->Size() >= sizeof(SharedEventBlock) ? MapBlock(opened.file->Descriptor()) : nullptr;
    if (!block || block->magic != kEventMagic) {
        if (block)
            munmap(block, sizeof(SharedEventBlock));
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return AddNamedObjectHandle(std::make_shared<EventObject>(std::move(opened.file), block), opened.created, mode);
}

} // namespace
} // namespace platform

HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    // An empty name is treated like no name and gives a private, unnamed event.
    if (name && *name)
        return platform::OpenNamedEvent(name, platform::NamedOpen::CreateOrOpen, manualReset, initialState);
    HANDLE handle = platform::AddKernelHandle(std::make_shared<platform::EventObject>(manualReset, initialState));
    // A null handle from AddKernelHandle is reported as out of memory.
    SetLastError(handle ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // These two flags do not set an opened event's mode: that comes from the shared block.
    return platform::OpenNamedEvent(name, platform::NamedOpen::OpenExisting, false, false);
}

BOOL SetEvent(HANDLE event)
{
    auto object = platform::FindEvent(event);
    if (!object)
        return FALSE;
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    auto object = platform::FindEvent(event);
    if (!object)
        return FALSE;
    object->Reset();
    return TRUE;
}
