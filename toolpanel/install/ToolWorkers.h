#pragma once

// The worker threads of one panel's tool work: each install, run,
// uninstall and upload runs on a thread of its own, and the owner can end
// them all before it goes. Workers that wait for a process or a dialog wait
// for the stop signal too, so stopping never waits for the user.
//
// Thread-safe. `Stop` runs on the user-interface thread and serves sent
// messages while it waits, since a worker may be blocked sending progress
// to that thread.

#include "platform/base/Lock.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <vector>

namespace toolpanel {

class ToolWorkers {
public:
    ToolWorkers();
    ~ToolWorkers();
    ToolWorkers(const ToolWorkers&) = delete;
    ToolWorkers& operator=(const ToolWorkers&) = delete;

    // Runs `work` on a new thread that finds the starter's module
    // resources; false (and nothing runs) once stopping has begun or when
    // the system gives no thread.
    bool Start(std::function<void()> work) EXCLUDES(m_lock);

    // Refuses new workers, signals the stop event, and waits until every
    // worker has ended, serving sent messages meanwhile. `wakeWorkers` runs
    // after the signal, before the wait: the owner's chance to cancel what
    // the workers block on (downloads, dialogs).
    void Stop(const std::function<void()>& wakeWorkers) EXCLUDES(m_lock);

    bool Stopping() const EXCLUDES(m_lock);
    // The manual-reset event that is signaled once stopping has begun.
    HANDLE StopEvent() const { return m_stopEvent; }

private:
    void ReapEnded() REQUIRES(m_lock);

    HANDLE m_stopEvent = nullptr;
    mutable platform::Lock m_lock;
    std::vector<HANDLE> m_threads GUARDED_BY(m_lock);
    bool m_stopping GUARDED_BY(m_lock) = false;
};

// Waits for `process` to end or for `stop` to be signaled; true when the
// process ended.
bool WaitForProcessUnlessStopped(HANDLE process, HANDLE stop);

} // namespace toolpanel
