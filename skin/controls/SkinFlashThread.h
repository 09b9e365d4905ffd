#pragma once

// The flashing of a skinned button: a thread of its own draws the normal
// frame and the flash frame into the button's window in turn, telling the
// button's parent of each frame with a synchronous send, and pauses once it
// has drawn more frames than its limit allows.
//
// Threads: Start, Stop and the destructor belong to the button's UI thread;
// State and Count may be read anywhere. The flash thread changes the state
// only when it pauses. Stop wakes the thread, waits for its end and serves
// the sends addressed to the waiting thread meanwhile, so a flash thread
// that is just telling the parent of a frame finishes that send first.
// The parent must not stop the flash, or destroy the button, from inside
// its handler of the frame notification (it can post to itself instead):
// the thread could not end until that handler returned.

#include "platform/base/Lock.h"
#include "platform/base/WinTypes.h"
#include "skin/controls/SkinButtonFace.h"

#include <atomic>
#include <functional>

class SkinFlashThread {
public:
    // Draws one face of the button (SkinButtonNormal or SkinButtonFlash)
    // into a DC of the button's window; called on the flash thread.
    using DrawFrame = std::function<void(HDC dc, int state)>;

    SkinFlashThread(HWND button, DrawFrame drawFrame);
    ~SkinFlashThread();
    SkinFlashThread(const SkinFlashThread&) = delete;
    SkinFlashThread& operator=(const SkinFlashThread&) = delete;

    // Runs the flash from a zero count: resumes a paused thread, starts a
    // new one when there is none. A limit of -1 flashes until stopped.
    void Start(int intervalMs, int limit);
    // Ends the thread, if any, and leaves the state at SkinFlashStopped.
    void Stop();

    int State() const { return m_state.load(); }
    int Count() const { return m_count.load(); }
    bool HasThread() const { return m_thread != nullptr; }

private:
    static DWORD Entry(LPVOID self);
    void Run();
    // One frame: draw, count, tell the parent. False once stopped.
    bool ShowFrame(HDC dc, int state);
    // Sleeps the interval; false when stopped meanwhile.
    bool SleepInterval();
    // Waits while paused; false when stopped.
    bool PauseWhileOverLimit();

    const HWND m_button;
    const DrawFrame m_drawFrame;
    std::atomic<int> m_state { SkinFlashNever };
    std::atomic<int> m_count { 0 };
    std::atomic<int> m_intervalMs { 0 };
    std::atomic<int> m_limit { -1 };
    // Pairs with the state for pausing, resuming and stopping.
    platform::Lock m_lock;
    platform::Condition m_wake;
    HANDLE m_thread = nullptr; // UI thread only
};
