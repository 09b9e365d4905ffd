/*
 * Implements the process-wide clipboard as a store holding the id of the thread that has it open
 * (0 when closed) and a map from format to block, all under one lock. OpenClipboard claims the
 * store for the calling thread, and the emptying, setting and reading calls first check
 * OpenHereLocked. Blocks leaving the map are freed only after the lock is released, and the
 * current display is told whenever CF_TEXT is set or emptied. ClipboardText reads the text without
 * that check.
 */
#include "platform/window/dragdrop/Clipboard.h"

#include "platform/base/Lock.h"
#include "platform/gfx/GlobalMemory.h"
#include "platform/kernel/Thread.h"
#include "platform/window/display/Display.h"

#include <cstring>
#include <map>

namespace {

struct ClipboardStore {
    platform::Lock lock;
    DWORD openBy GUARDED_BY(lock) = 0;
    std::map<UINT, HGLOBAL> blocks GUARDED_BY(lock);
};

ClipboardStore& Store()
{
    static auto* store = new ClipboardStore;
    return *store;
}

// Under the store lock.
bool OpenHereLocked() REQUIRES(Store().lock)
{
    return Store().openBy != 0 && Store().openBy == GetCurrentThreadId();
}

} // namespace

BOOL OpenClipboard(HWND)
{
    platform::LockGuard guard(Store().lock);
    DWORD self = GetCurrentThreadId();
    // A second open on the thread that already holds it succeeds; nothing counts opens, so one
    // CloseClipboard closes it.
    if (Store().openBy != 0 && Store().openBy != self)
        return FALSE;
    Store().openBy = self;
    return TRUE;
}

BOOL CloseClipboard()
{
    platform::LockGuard guard(Store().lock);
    if (!OpenHereLocked())
        return FALSE;
    Store().openBy = 0;
    return TRUE;
}

BOOL EmptyClipboard()
{
    std::map<UINT, HGLOBAL> freed;
    {
        platform::LockGuard guard(Store().lock);
        if (!OpenHereLocked())
            return FALSE;
        // The swap moves every block out under the lock; GlobalFree and the display call run
        // outside it, since a display call must never block the caller.
        freed.swap(Store().blocks);
    }
    for (const auto& [format, block] : freed)
        GlobalFree(block);
    // The display hears of it only when text was held; emptying a clipboard without CF_TEXT
    // notifies nobody.
    if (freed.count(CF_TEXT))
        platform::window::CurrentDisplay()->ClipboardChanged();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    auto block = static_cast<HGLOBAL>(data);
    // A block of size 0 is refused here, before any store state changes, so it stays the caller's.
    if (!block || !GlobalSize(block))
        return nullptr;
    HGLOBAL replaced = nullptr;
    {
        platform::LockGuard guard(Store().lock);
        if (!OpenHereLocked())
            return nullptr;
        HGLOBAL& slot = Store().blocks[format];
        // Handing in the block that is already stored must not free it; for a new format
        // operator[] inserts a null slot, so nothing is freed.
        if (slot != block)
            replaced = slot;
        slot = block;
    }
    if (replaced)
        GlobalFree(replaced);
    if (format == CF_TEXT)
        platform::window::CurrentDisplay()->ClipboardChanged();
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    platform::LockGuard guard(Store().lock);
    if (!OpenHereLocked())
        return nullptr;
    auto it = Store().blocks.find(format);
    return it == Store().blocks.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    platform::LockGuard guard(Store().lock);
    return Store().blocks.count(format) != 0;
}

namespace platform::window {

std::optional<std::string> ClipboardText()
{
    platform::LockGuard guard(Store().lock);
    auto it = Store().blocks.find(CF_TEXT);
    if (it == Store().blocks.end())
        return std::nullopt;
    const auto* bytes = static_cast<const char*>(GlobalLock(it->second));
    if (!bytes)
        return std::nullopt;
    // Blocks come from outside the layer's control: stop at their end even
    // without a terminator.
    std::string text(bytes, strnlen(bytes, GlobalSize(it->second)));
    GlobalUnlock(it->second);
    return text;
}

} // namespace platform::window
