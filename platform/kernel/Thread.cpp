/*
 * Starts threads as detached std::threads around a ThreadObject. The new thread and the handle
 * table share that object, so either one can outlive the other. The thread publishes its system
 * id, runs the procedure, stores the exit code and then sets the ended cell that waits on the
 * handle watch. CreateThread blocks until the id is published, so it can report the id.
 * GetExitCodeThread reads STILL_ACTIVE until the procedure returns.
 */
#include "platform/kernel/Thread.h"

#include "platform/base/LastError.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

class ThreadObject final : public KernelObject {
public:
    // Not auto-reset: once the thread has ended, every wait on it succeeds.
    WaitTarget Target() override { return { &m_ended, CellScope::Process, false }; }

    void Run(LPTHREAD_START_ROUTINE start, LPVOID parameter)
    {
        m_id.store(GetCurrentThreadId(), std::memory_order_release);
        m_id.notify_all();
        DWORD result = start(parameter);
        // Stored before the cell is set, so a waiter woken by the end reads the real exit code.
        m_exitCode.store(result, std::memory_order_release);
        m_ended.Set(CellScope::Process);
    }

    DWORD AwaitId()
    {
        // Blocks while the id still holds its initial 0.
        m_id.wait(0, std::memory_order_acquire);
        return m_id.load(std::memory_order_acquire);
    }

    DWORD ExitCode() const { return m_exitCode.load(std::memory_order_acquire); }

private:
    SignalCell m_ended;
    std::atomic<DWORD> m_id { 0 };
    std::atomic<DWORD> m_exitCode { STILL_ACTIVE };
};

} // namespace
} // namespace platform

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD creationFlags,
    LPDWORD threadId)
{
    if (!start || creationFlags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<platform::ThreadObject>();
    HANDLE handle = platform::AddKernelHandle(object);
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try {
        std::thread([object, start, parameter] { object->Run(start, parameter); }).detach();
    } catch (const std::system_error&) {
        CloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    DWORD id = object->AwaitId();
    if (threadId)
        *threadId = id;
    return handle;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    auto object = platform::FindKernelObjectOf<platform::ThreadObject>(HandleValue(thread));
    if (!object || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = object->ExitCode();
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    thread_local const DWORD id = static_cast<DWORD>(gettid());
    return id;
}
