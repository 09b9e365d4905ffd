#pragma once

// The kernel object behind a process handle: a child we started (reaped by
// a thread of its own when it ends) or another process (watched through a
// pidfd). Thread-safe.

#include "platform/kernel/KernelObject.h"

#include <memory>
#include <sys/types.h>

namespace platform {

struct ProcessState;

class ProcessObject final : public KernelObject {
public:
    // Null when no thread could be started to reap the child (then it is
    // killed and reaped here).
    static std::shared_ptr<ProcessObject> ForChild(pid_t pid);

    explicit ProcessObject(std::shared_ptr<ProcessState> state);
    ~ProcessObject() override;

    WaitTarget Target() override;
    pid_t Id() const;
    // STILL_ACTIVE until the process ended.
    DWORD ExitCode() const;
    // Kills a child, which then ends with `exitCode`; false for another
    // process.
    bool Terminate(UINT exitCode);

private:
    std::shared_ptr<ProcessState> m_state;
};

// Null when no such process runs.
std::shared_ptr<ProcessObject> OpenForeignProcess(pid_t pid);

} // namespace platform
