/*
 * Runs each job on a thread of its own and keeps the handles so the owner can wait for them all. A
 * thread gets its work and the starter's module state through a heap `WorkerStart` that it frees.
 * `Start` and `Stop` share `m_stopping` under the lock, so every thread that starts is in the list
 * `Stop` waits on. The manual-reset stop event lets blocked workers see a stop.
 */
#include "toolpanel/install/ToolWorkers.h"

#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"
#include "platform/resources/ModuleRegistry.h"
#include "platform/window/core/ServingWait.h"

#include <algorithm>
#include <memory>

namespace toolpanel {

namespace {

// Owned by the new thread once `CreateThread` succeeds.
struct WorkerStart {
    std::function<void()> work;
    platform::resources::ModuleState* module = nullptr;
};

DWORD RunWorker(LPVOID parameter)
{
    std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(parameter));
    // Needed so that resource loads on this thread use the starter's module.
    platform::resources::InheritModuleState(start->module);
    start->work();
    return 1;
}

} // namespace

// Manual reset and not signaled: once set, it stays set for every waiter.
ToolWorkers::ToolWorkers()
    : m_stopEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr))
{
}

ToolWorkers::~ToolWorkers()
{
    Stop([] { });
    CloseHandle(m_stopEvent);
}

bool ToolWorkers::Start(std::function<void()> work)
{
    platform::LockGuard guard(m_lock);
    if (m_stopping)
        return false;
    // Closes the handles of ended threads so the list does not grow with each job.
    ReapEnded();
    auto start = std::make_unique<WorkerStart>(WorkerStart { std::move(work), platform::resources::CurrentModuleState() });
    HANDLE thread = CreateThread(nullptr, 0, RunWorker, start.get(), 0, nullptr);
    if (!thread)
        return false;
    // Released only after the thread exists; on failure `start` frees the work.
    start.release();
    m_threads.push_back(thread);
    return true;
}

// It can run twice (the owner's `Stop`, then this destructor); the second finds an empty list.
void ToolWorkers::Stop(const std::function<void()>& wakeWorkers)
{
    {
        platform::LockGuard guard(m_lock);
        m_stopping = true;
    }
    SetEvent(m_stopEvent);
    wakeWorkers();
    std::vector<HANDLE> threads;
    {
        platform::LockGuard guard(m_lock);
        threads.swap(m_threads);
    }
    for (HANDLE thread : threads) {
        // Serves sent messages, since a worker may be blocked sending progress to this thread.
        platform::window::WaitServingSentMessages(&thread, 1, FALSE, INFINITE);
        CloseHandle(thread);
    }
}

bool ToolWorkers::Stopping() const
{
    platform::LockGuard guard(m_lock);
    return m_stopping;
}

void ToolWorkers::ReapEnded()
{
    const auto ended = std::remove_if(m_threads.begin(), m_threads.end(), [](HANDLE thread) {
        if (WaitForSingleObject(thread, 0) != WAIT_OBJECT_0)
            return false;
        CloseHandle(thread);
        return true;
    });
    m_threads.erase(ended, m_threads.end());
}

// WAIT_OBJECT_0 is the process, the first handle. When both are signaled, the lower index is
// reported, so a process that ended counts as ended. A failed wait gives false.
bool WaitForProcessUnlessStopped(HANDLE process, HANDLE stop)
{
    const HANDLE handles[] = { process, stop };
    return WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0;
}

} // namespace toolpanel
