#include "platform/framework/app/CWinThread.h"

#include "platform/kernel/KernelObject.h"
#include "platform/resources/ModuleRegistry.h"

#include <atomic>
#include <memory>

CWinThread::~CWinThread()
{
    if (m_hThread)
        CloseHandle(m_hThread);
}

namespace {

struct WorkerStart {
    CWinThread* thread;
    AFX_THREADPROC proc;
    LPVOID parameter;
    // The starter's module, so that the worker finds that module's
    // resources.
    platform::resources::ModuleState* module;
    // Opened once the creator has filled in the thread's handle and id, so
    // that a worker ending at once never deletes a half-made object.
    std::atomic<bool> ready { false };
};

DWORD RunWorker(LPVOID parameter)
{
    std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(parameter));
    start->ready.wait(false, std::memory_order_acquire);
    platform::resources::InheritModuleState(start->module);
    UINT result = start->proc(start->parameter);
    if (start->thread->m_bAutoDelete)
        delete start->thread;
    return result;
}

} // namespace

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int, UINT, DWORD creationFlags, LPSECURITY_ATTRIBUTES)
{
    if (!proc || creationFlags != 0)
        return nullptr;
    auto thread = std::make_unique<CWinThread>();
    auto start = std::make_unique<WorkerStart>();
    start->thread = thread.get();
    start->proc = proc;
    start->parameter = parameter;
    start->module = platform::resources::CurrentModuleState();
    WorkerStart* handedOver = start.get();
    DWORD id = 0;
    HANDLE handle = CreateThread(nullptr, 0, RunWorker, handedOver, 0, &id);
    if (!handle)
        return nullptr;
    start.release();
    thread->m_hThread = handle;
    thread->m_nThreadID = id;
    CWinThread* result = thread.release();
    handedOver->ready.store(true, std::memory_order_release);
    handedOver->ready.notify_all();
    return result;
}
