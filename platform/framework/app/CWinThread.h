#pragma once

// The framework's worker threads. `AfxBeginThread` starts a detached worker
// whose `CWinThread` deletes itself (and closes its handle) when the thread
// ends, so the returned pointer is only good until then; the system's code
// keeps none. The window system's application object derives from
// `CWinThread` for the main thread.

#include "platform/base/WinTypes.h"
#include "platform/kernel/Thread.h"

using AFX_THREADPROC = UINT (*)(LPVOID parameter);

class CWinThread {
public:
    CWinThread() = default;
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    operator HANDLE() const { return m_hThread; }

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
};

// NULL when no thread could be started. `priority` and `stackSize` are
// accepted and ignored; creation flags other than 0 are refused.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
    DWORD creationFlags = 0, LPSECURITY_ATTRIBUTES attributes = nullptr);
