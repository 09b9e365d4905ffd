/*
 * Holds the process-wide window table, class table, registered message names and one queue per
 * thread, all behind a single lock that is created once and never deleted. A thread's queue is
 * created on its first locked call and is kept both in the queue map and in thread-local storage.
 * When that storage is torn down, the thread's pending sends are released and its windows are
 * removed without messages. Removing a window clears what its queue holds for it (timers, focus,
 * activation, capture), releases senders waiting on it and tells the display. A clock observer
 * wakes every queue so that timed waits recheck their deadlines.
 */
#include "platform/window/core/internal/WindowSystem.h"

#include "platform/base/AsciiCase.h"
#include "platform/base/Clock.h"
#include "platform/window/core/internal/WindowHelpers.h"
#include "platform/window/display/Display.h"
#include "platform/window/remote/internal/HandleBlocks.h"

#include "platform/kernel/Thread.h"

#include <algorithm>

namespace platform::window {

namespace {

// Owns the calling thread's queue; its end releases the thread's senders
// and windows.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder()
    {
        if (queue)
            WindowSystem::Get().ThreadEnded(queue);
    }
};

// The destructor runs when the thread ends, so ThreadEnded is called only for threads that ever
// created a queue.
thread_local QueueHolder t_holder;

} // namespace

DWORD CurrentThreadId()
{
    return GetCurrentThreadId();
}

std::string FoldName(const char* name)
{
    return AsciiLowered(name ? name : "");
}

platform::Lock& WindowSystemLock()
{
    // The lock is never deleted, so QueueHolder destructors that run late in process exit still
    // find it.
    static auto* lock = new platform::Lock;
    return *lock;
}

WindowSystem& WindowSystem::Get()
{
    // The system is never deleted either, for the same thread-exit destructors.
    static WindowSystem* system = new WindowSystem;
    return *system;
}

WindowSystem::WindowSystem()
{
    // Timers and timed waits re-check their deadlines whenever a virtual
    // clock moves.
    AddClockObserver([this] {
        platform::LockGuard guard(WindowSystemLock());
        for (auto& [id, queue] : m_queues)
            WakeLocked(*queue);
    });
}

WindowRecord* WindowSystem::FindLocked(HWND window)
{
    auto it = m_windows.find(HandleValue(window));
    return it == m_windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<ThreadQueue> WindowSystem::CurrentQueueLocked()
{
    // The first locked call on a thread creates its queue and registers it under the thread id;
    // later calls return the same queue.
    if (!t_holder.queue) {
        auto queue = std::make_shared<ThreadQueue>();
        queue->threadId = CurrentThreadId();
        m_queues[queue->threadId] = queue;
        t_holder.queue = queue;
    }
    return t_holder.queue;
}

std::shared_ptr<ThreadQueue> WindowSystem::QueueOfThreadLocked(DWORD threadId)
{
    auto it = m_queues.find(threadId);
    return it == m_queues.end() ? nullptr : it->second;
}

HWND WindowSystem::AddWindowLocked(std::shared_ptr<WindowRecord> record)
{
    record->handle = NextWindowHandle();
    // Each window takes a fresh value from the counter, so a new window ranks above every existing
    // sibling.
    record->zOrder = NextZOrderLocked();
    HWND window = HandleFromValue<HWND>(record->handle);
    if (!record->parent)
        m_topLevel.push_back(window);
    m_windows[record->handle] = std::move(record);
    return window;
}

void WindowSystem::RemoveWindowLocked(HWND window)
{
    auto it = m_windows.find(HandleValue(window));
    if (it == m_windows.end())
        return;
    // This copy keeps the record alive after the erase, while its parent, queue and DCs are still
    // used below.
    std::shared_ptr<WindowRecord> record = it->second;
    m_windows.erase(it);
    std::erase(m_topLevel, window);
    if (WindowRecord* parent = FindLocked(record->parent))
        std::erase(parent->children, window);
    std::erase_if(record->queue->timers, [&](const Timer& timer) { return timer.window == window; });
    for (HWND* slot : { &record->queue->focus, &record->queue->active, &record->queue->capture }) {
        if (*slot == window)
            *slot = nullptr;
    }
    ReleaseSendsLocked(window);
    DetachDCsLocked(*record);
    CurrentDisplay()->WindowChanged(window);
}

std::shared_ptr<const WindowClass> WindowSystem::FindClassLocked(const std::string& name) const
{
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : it->second;
}

bool WindowSystem::AddClassLocked(std::shared_ptr<const WindowClass> windowClass)
{
    return m_classes.emplace(windowClass->name, windowClass).second;
}

UINT WindowSystem::RegisterMessage(const std::string& name)
{
    platform::LockGuard guard(WindowSystemLock());
    auto it = m_registeredMessages.find(name);
    if (it != m_registeredMessages.end())
        return it->second;
    // Numbers run from 0xC000 up to 0xFFFF. Once they are used up, a new name gets 0, but a name
    // already known still gets its number.
    if (m_nextMessage > 0xFFFF)
        return 0;
    UINT number = m_nextMessage++;
    m_registeredMessages.emplace(name, number);
    return number;
}

void WindowSystem::WakeLocked(ThreadQueue& queue)
{
    queue.wake.NotifyAll();
    if (queue.wakeHook)
        queue.wakeHook();
}

void WindowSystem::ReleaseSendsLocked(HWND window)
{
    for (auto& [id, queue] : m_queues) {
        auto& incoming = queue->incoming;
        // Erase returns the next iterator. Setting done before the wake lets the sender see its
        // send finished with the result still at its initial 0.
        for (auto it = incoming.begin(); it != incoming.end();) {
            if ((*it)->window == window) {
                (*it)->done = true;
                WakeLocked(*(*it)->sender);
                it = incoming.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void WindowSystem::ThreadEnded(const std::shared_ptr<ThreadQueue>& queue)
{
    platform::LockGuard guard(WindowSystemLock());
    queue->alive = false;
    // No thread will serve these sends any more, so each sender is released and woken.
    for (auto& sent : queue->incoming) {
        sent->done = true;
        WakeLocked(*sent->sender);
    }
    queue->incoming.clear();
    // The thread's windows go with it, without messages: nothing is left to
    // run their procedures.
    std::vector<HWND> owned;
    // Handles are gathered first because RemoveWindowLocked erases from m_windows, which would
    // invalidate this loop.
    for (auto& [handle, record] : m_windows) {
        if (record->queue == queue)
            owned.push_back(HandleFromValue<HWND>(handle));
    }
    for (HWND window : owned)
        RemoveWindowLocked(window);
    m_queues.erase(queue->threadId);
}

LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure is copied under the lock and called after the lock is released, so it can
    // itself take the lock and send messages.
    WNDPROC procedure = WithWindowRecord(window, WNDPROC {}, [](WindowRecord& record) { return record.procedure; });
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

} // namespace platform::window
