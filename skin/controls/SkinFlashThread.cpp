/*
 * Flashes a skinned button from a thread of its own. Start stores the interval and limit, resets
 * the count, marks the flash running under the lock and wakes a paused or sleeping thread; it
 * creates the thread only when none exists. Run draws the normal and flash frames in turn,
 * sleeping the interval after each one, and checks the limit before each pair. Stop marks the
 * flash stopped, wakes the thread and waits for it while serving sent messages.
 */
#include "skin/controls/SkinFlashThread.h"

#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"
#include "platform/window/core/ServingWait.h"
#include "platform/window/core/Window.h"
#include "platform/window/painting/Painting.h"
#include "skin/controls/SkinMessages.h"

#include <chrono>

SkinFlashThread::SkinFlashThread(HWND button, DrawFrame drawFrame)
    : m_button(button)
    , m_drawFrame(std::move(drawFrame))
{
}

SkinFlashThread::~SkinFlashThread()
{
    Stop();
}

void SkinFlashThread::Start(int intervalMs, int limit)
{
    // A negative interval is clamped to 0.
    m_intervalMs.store(intervalMs < 0 ? 0 : intervalMs);
    m_limit.store(limit);
    {
        // Count and state change together under the lock, so a paused thread wakes to a zero count
        // and the running state.
        platform::LockGuard guard(m_lock);
        m_count.store(0);
        m_state.store(SkinFlashRunning);
    }
    m_wake.NotifyAll();
    if (m_thread)
        return;
    m_thread = CreateThread(nullptr, 0, &SkinFlashThread::Entry, this, 0, nullptr);
    if (!m_thread)
        m_state.store(SkinFlashStopped);
}

void SkinFlashThread::Stop()
{
    {
        platform::LockGuard guard(m_lock);
        // A flash that was never started keeps SkinFlashNever.
        if (m_state.load() != SkinFlashNever)
            m_state.store(SkinFlashStopped);
    }
    m_wake.NotifyAll();
    if (!m_thread)
        return;
    platform::window::WaitServingSentMessages(&m_thread, 1, TRUE, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
}

DWORD SkinFlashThread::Entry(LPVOID self)
{
    static_cast<SkinFlashThread*>(self)->Run();
    return 1;
}

void SkinFlashThread::Run()
{
    // One DC is held for the thread's whole life and released when the loop ends.
    HDC dc = GetDC(m_button);
    while (m_state.load() != SkinFlashStopped) {
        // The count grows once per frame. With a limit of 4, the checks see counts of 0, 2 and 4
        // and pass, then see 6 and pause, so six frames are drawn before the pause.
        if (!PauseWhileOverLimit())
            break;
        if (!ShowFrame(dc, SkinButtonNormal) || !SleepInterval())
            break;
        if (!ShowFrame(dc, SkinButtonFlash) || !SleepInterval())
            break;
    }
    ReleaseDC(m_button, dc);
}

bool SkinFlashThread::ShowFrame(HDC dc, int state)
{
    if (m_state.load() == SkinFlashStopped)
        return false;
    m_drawFrame(dc, state);
    m_count.fetch_add(1);
    // SendMessage blocks this thread until the parent's handler returns.
    SendMessage(GetParent(m_button), SkinFlashToParentMessage(), reinterpret_cast<WPARAM>(m_button), state);
    return true;
}

bool SkinFlashThread::SleepInterval()
{
    platform::LockGuard guard(m_lock);
    // The predicate ends the sleep early on Stop and ignores spurious wakeups.
    m_wake.WaitFor(m_lock, std::chrono::milliseconds(m_intervalMs.load()), [this] { return m_state.load() == SkinFlashStopped; });
    return m_state.load() != SkinFlashStopped;
}

bool SkinFlashThread::PauseWhileOverLimit()
{
    platform::LockGuard guard(m_lock);
    const int limit = m_limit.load();
    // Only a running flash pauses; this check does not change the state.
    if (limit == -1 || m_count.load() <= limit || m_state.load() != SkinFlashRunning)
        return m_state.load() != SkinFlashStopped;
    m_state.store(SkinFlashPaused);
    // The lock is dropped while the window is invalidated and taken again before the wait. Start
    // or Stop may change the state in between, and the wait predicate sees that at once.
    guard.Release();
    // The paused button shows the flash frame from now on.
    InvalidateRect(m_button, nullptr, TRUE);
    guard.Acquire();
    m_wake.Wait(m_lock, [this] { return m_state.load() != SkinFlashPaused; });
    return m_state.load() != SkinFlashStopped;
}
