/*
 * Gives a process handle a wait target that is set once the process has ended, plus its exit code.
 * Each ProcessObject shares a ProcessState with one detached thread. For a child started here, the
 * thread waits in waitid and then reaps it. For another process, it polls a pidfd beside a cancel
 * eventfd. When the process ends, the thread records that under the state's lock and only then
 * sets the `ended` cell, so a waiter woken by the cell reads the final code from ExitCode.
 * Terminate and ExitCode use the same locked fields, and the thread's own shared_ptr keeps the
 * state alive after the object is destroyed.
 */
#include "platform/kernel/internal/ProcessObject.h"

#include "platform/base/Lock.h"
#include "platform/base/ScopedFd.h"
#include "platform/kernel/Wait.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

struct ProcessState {
    ProcessState(pid_t id, bool isChild)
        : pid(id)
        , child(isChild)
    {
    }

    const pid_t pid;
    const bool child;
    SignalCell ended;
    mutable Lock lock;
    bool exited GUARDED_BY(lock) = false;
    DWORD exitCode GUARDED_BY(lock) = STILL_ACTIVE;
    // Set by Terminate before it sends SIGKILL, so the reaper reports terminateCode instead of the
    // code derived from the signal.
    bool terminated GUARDED_BY(lock) = false;
    DWORD terminateCode GUARDED_BY(lock) = 0;
    // Another process only: its pidfd and the eventfd that stops the watcher.
    ScopedFd pidDescriptor;
    ScopedFd cancelDescriptor;

    // Callers hold the lock; the `ended` cell is set afterwards, outside it.
    void MarkEnded(DWORD code) REQUIRES(lock)
    {
        exited = true;
        exitCode = code;
    }
};

namespace {

// WNOWAIT leaves the process a zombie, so its pid stays reserved until ReapChild holds the lock. A
// wait interrupted by a signal is retried; any other failure returns -1.
int WaitForExitWithoutReaping(pid_t pid, siginfo_t& info)
{
    int result = 0;
    do {
        result = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    return result;
}

void ReapChild(const std::shared_ptr<ProcessState>& state)
{
    siginfo_t info {};
    bool seen = WaitForExitWithoutReaping(state->pid, info) == 0;
    {
        LockGuard guard(state->lock);
        DWORD code = 0; // unknown when the host lets the system reap its children
        // Example: exit(3) gives 3. Death by signal 9 gives 128 + 9 = 137, unless Terminate asked
        // for the kill, in which case its terminateCode is used.
        if (seen && info.si_code == CLD_EXITED)
            code = static_cast<DWORD>(info.si_status);
        else if (seen)
            code = state->terminated ? state->terminateCode : 128 + static_cast<DWORD>(info.si_status);
        // Reaped under the lock, so that a kill never reaches a reused pid.
        int status = 0;
        waitpid(state->pid, &status, 0);
        state->MarkEnded(code);
    }
    state->ended.Set(CellScope::Process);
}

void WatchForeign(const std::shared_ptr<ProcessState>& state)
{
    // Slot 0 becomes readable when the process ends; slot 1 becomes readable when the destructor
    // writes the eventfd.
    pollfd watched[2] = { { state->pidDescriptor.get(), POLLIN, 0 }, { state->cancelDescriptor.get(), POLLIN, 0 } };
    for (;;) {
        int ready = poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // A poll error or a cancel returns without recording an end, so `ended` stays unset.
        // Cancel is tested before the pidfd, so it wins when both are ready.
        if (ready < 0 || watched[1].revents != 0)
            return;
        if (watched[0].revents != 0)
            break;
    }
    {
        LockGuard guard(state->lock);
        // No exit status is read for a process that is not a child, so its code is recorded as 0.
        state->MarkEnded(0);
    }
    state->ended.Set(CellScope::Process);
}

} // namespace

std::shared_ptr<ProcessObject> ProcessObject::ForChild(pid_t pid)
{
    auto state = std::make_shared<ProcessState>(pid, true);
    try {
        // The lambda holds its own copy of the shared_ptr, so the state outlives the ProcessObject
        // for as long as the reaper runs.
        std::thread([state] { ReapChild(state); }).detach();
    } catch (const std::system_error&) {
        // With no reaper the child would never be recorded or reaped, so it is killed and reaped
        // right here.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        return nullptr;
    }
    return std::make_shared<ProcessObject>(std::move(state));
}

std::shared_ptr<ProcessObject> OpenForeignProcess(pid_t pid)
{
    if (pid <= 0)
        return nullptr;
    auto state = std::make_shared<ProcessState>(pid, false);
    state->pidDescriptor.reset(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    state->cancelDescriptor.reset(eventfd(0, EFD_CLOEXEC));
    // A failed pidfd_open, as for a pid with no running process, or a failed eventfd yields null.
    if (!state->pidDescriptor.valid() || !state->cancelDescriptor.valid())
        return nullptr;
    // pidfds are opened close-on-exec by the system.
    try {
        std::thread([state] { WatchForeign(state); }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    return std::make_shared<ProcessObject>(std::move(state));
}

ProcessObject::ProcessObject(std::shared_ptr<ProcessState> state)
    : m_state(std::move(state))
{
}

ProcessObject::~ProcessObject()
{
    // Stops the watcher of another process; a child's reaper runs on.
    if (m_state->cancelDescriptor.valid()) {
        // Only OpenForeignProcess creates a cancel descriptor. Adding 1 makes the eventfd
        // readable, which ends the watcher's poll and then its thread.
        std::uint64_t one = 1;
        (void)!write(m_state->cancelDescriptor.get(), &one, sizeof one);
    }
}

WaitTarget ProcessObject::Target()
{
    return { &m_state->ended, CellScope::Process, false };
}

pid_t ProcessObject::Id() const
{
    return m_state->pid;
}

DWORD ProcessObject::ExitCode() const
{
    LockGuard guard(m_state->lock);
    return m_state->exited ? m_state->exitCode : STILL_ACTIVE;
}

// For a child this returns true even when it already ended or was already terminated; only the
// first call that finds it running sets the code.
bool ProcessObject::Terminate(UINT exitCode)
{
    if (!m_state->child)
        return false;
    LockGuard guard(m_state->lock);
    // Checked under the lock that ReapChild holds while it reaps, so the kill only goes out while
    // the pid still belongs to this child, whether running or a zombie.
    if (!m_state->exited && !m_state->terminated) {
        m_state->terminated = true;
        m_state->terminateCode = exitCode;
        kill(m_state->pid, SIGKILL);
    }
    return true;
}

} // namespace platform
