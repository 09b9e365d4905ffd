#include "platform/window/dragdrop/Clipboard.h"

#include "platform/gfx/GlobalMemory.h"
#include "platform/kernel/Thread.h"

#include <map>
#include <mutex>

namespace {

struct ClipboardStore {
    std::mutex lock;
    DWORD openBy = 0;
    std::map<UINT, HGLOBAL> blocks;
};

ClipboardStore& Store()
{
    static auto* store = new ClipboardStore;
    return *store;
}

// Under the store lock.
bool OpenHereLocked()
{
    return Store().openBy != 0 && Store().openBy == GetCurrentThreadId();
}

} // namespace

BOOL OpenClipboard(HWND)
{
    std::lock_guard guard(Store().lock);
    DWORD self = GetCurrentThreadId();
    if (Store().openBy != 0 && Store().openBy != self)
        return FALSE;
    Store().openBy = self;
    return TRUE;
}

BOOL CloseClipboard()
{
    std::lock_guard guard(Store().lock);
    if (!OpenHereLocked())
        return FALSE;
    Store().openBy = 0;
    return TRUE;
}

BOOL EmptyClipboard()
{
    std::map<UINT, HGLOBAL> freed;
    {
        std::lock_guard guard(Store().lock);
        if (!OpenHereLocked())
            return FALSE;
        freed.swap(Store().blocks);
    }
    for (const auto& [format, block] : freed)
        GlobalFree(block);
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    auto block = static_cast<HGLOBAL>(data);
    if (!block || !GlobalSize(block))
        return nullptr;
    HGLOBAL replaced = nullptr;
    {
        std::lock_guard guard(Store().lock);
        if (!OpenHereLocked())
            return nullptr;
        HGLOBAL& slot = Store().blocks[format];
        if (slot != block)
            replaced = slot;
        slot = block;
    }
    if (replaced)
        GlobalFree(replaced);
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    std::lock_guard guard(Store().lock);
    if (!OpenHereLocked())
        return nullptr;
    auto it = Store().blocks.find(format);
    return it == Store().blocks.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    std::lock_guard guard(Store().lock);
    return Store().blocks.count(format) != 0;
}
