/*
 * Implements the per-thread message queues: posting, sending and reading messages. Posting appends
 * to a ThreadQueue under WindowSystemLock and wakes that queue. Sending either calls the window
 * procedure directly on the owning thread, or queues a shared SentMessage and blocks until the
 * owner has served it. Reading goes through one loop that takes sources in a fixed priority.
 * WindowSystemLock is released around each call into a window procedure or input routing, so a
 * procedure may itself post, send or read messages.
 */
#include "platform/window/core/Messaging.h"

#include "platform/base/Clock.h"
#include "platform/window/core/internal/QueueSources.h"
#include "platform/window/core/internal/WindowSystem.h"
#include "platform/window/input/Input.h"
#include "platform/window/remote/internal/ForeignWindows.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

using namespace platform::window;

namespace {

enum class Wait { Yes, No };

// A (0, 0) range means every message, as GetMessage and PeekMessage take it. Otherwise both ends
// are inclusive, so (WM_TIMER, WM_TIMER) matches only WM_TIMER.
bool InRange(UINT message, UINT first, UINT last)
{
    if (first == 0 && last == 0)
        return true;
    return message >= first && message <= last;
}

// The tick count and cursor position are stamped when the message is built, so a posted message
// carries its posting time rather than its reading time.
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    GetCursorPos(&msg.pt);
    return msg;
}

// Serves the oldest incoming send, unlocking while the procedure runs.
bool ServeOneSend(ThreadQueue& queue) REQUIRES(WindowSystemLock())
{
    if (queue.incoming.empty())
        return false;
    std::shared_ptr<SentMessage> sent = queue.incoming.front();
    queue.incoming.pop_front();
    // servingSends brackets the unlocked call, so that while the lock is dropped the queue records
    // that one of its sends is being run.
    ++queue.servingSends;
    // The lock is dropped so the procedure can post, send or read messages itself; that means
    // ServeOneSend can be re-entered for the same queue from inside the procedure.
    WindowSystemLock().Release();
    LRESULT result = CallProcedure(sent->window, sent->message, sent->wParam, sent->lParam);
    WindowSystemLock().Acquire();
    --queue.servingSends;
    // result and done are set under the lock before the sender is woken. SendMessage checks done
    // under the same lock, so the sender cannot miss the completion.
    sent->result = result;
    sent->done = true;
    WindowSystem::WakeLocked(*sent->sender);
    return true;
}

// Scans posted messages oldest first and returns the first one that passes both the range and the
// window filter, so non-matching messages keep their place. With remove false the message is
// copied out but stays queued.
bool TakePosted(ThreadQueue& queue, MSG* out, HWND filter, UINT first, UINT last, bool remove) REQUIRES(WindowSystemLock())
{
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        if (!InRange(it->message, first, last))
            continue;
        if (filter && !MatchesWindowFilterLocked(it->hwnd, filter))
            continue;
        *out = *it;
        if (remove)
            queue.posted.erase(it);
        return true;
    }
    return false;
}

// The one reading loop behind GetMessage, PeekMessage and WaitMessage.
// Returns false when nothing matched and `wait` is No. Input is routed only
// when messages are removed; a wait that leaves messages in place
// (WaitMessage) ends at pending input without routing it.
bool ReadMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove, Wait wait)
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    std::shared_ptr<ThreadQueue> queue = system.CurrentQueueLocked();
    for (;;) {
        // Incoming sends outrank everything and are all served before anything is returned. Each
        // serve restarts the loop because the lock was dropped and the queue may have changed.
        if (ServeOneSend(*queue))
            continue;
        if (TakePosted(*queue, out, filter, first, last, remove))
            return true;
        // The WaitMessage case: pending input ends the wait unrouted, and out is left untouched.
        if (!queue->input.empty() && !remove && wait == Wait::Yes)
            return true;
        // Raw input is routed with the lock released. A routed result goes to the front of posted,
        // so the next pass considers it before older posted messages that did not match the
        // filter.
        if (!queue->input.empty() && remove) {
            RawInput input = queue->input.front();
            queue->input.pop_front();
            guard.Release();
            std::optional<MSG> routed = RouteInput(input);
            guard.Acquire();
            if (routed)
                queue->posted.push_front(*routed);
            continue;
        }
        // WM_QUIT is a flag rather than a queued message, so it is returned only after matching
        // posted messages and input are exhausted. Its exit code travels in wParam, and a peek
        // leaves the flag set.
        if (queue->quitPosted && InRange(WM_QUIT, first, last)) {
            *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue->quitCode), 0);
            if (remove)
                queue->quitPosted = false;
            return true;
        }
        // Nothing here clears the need to paint, so the same window comes back on every read for
        // as long as FindWindowToPaintLocked still finds it.
        if (InRange(WM_PAINT, first, last)) {
            if (HWND window = FindWindowToPaintLocked(*queue, filter)) {
                *out = MakeMessage(window, WM_PAINT, 0, 0);
                return true;
            }
        }
        // TakeDueTimerLocked reschedules the timer only when removing, so a peek leaves it due.
        if (InRange(WM_TIMER, first, last)) {
            if (std::optional<MSG> timer = TakeDueTimerLocked(*queue, filter, remove)) {
                *out = *timer;
                return true;
            }
        }
        // Nothing matched, so a non-waiting read (PeekMessage) reports failure here.
        if (wait == Wait::No)
            return false;
        // A timed wait only to re-check timers; a virtual clock wakes us
        // through its observer, so the real-time bound is a fallback.
        std::chrono::milliseconds bound(1000);
        // Example: with a timer due at tick 5300 and now at 5000, the wait is bounded to 300 ms.
        // An overdue timer gives 0, so the loop re-checks at once.
        if (std::optional<std::uint64_t> due = NextTimerDueLocked(*queue)) {
            std::uint64_t now = platform::Clock().TickMillis();
            std::uint64_t left = *due > now ? *due - now : 0;
            bound = std::min(bound, std::chrono::milliseconds(left));
        }
        // Posts, sends and quits call WakeLocked on this queue, which ends this wait before the
        // bound.
        queue->wake.WaitFor(WindowSystemLock(), bound);
    }
}

} // namespace

namespace platform::window {

// Serves every send already queued for the calling thread, and any that arrive while it serves,
// then returns without touching posted messages. WaitServingSentMessages calls it before each of
// its waits.
void ServePendingSends()
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    std::shared_ptr<ThreadQueue> queue = system.CurrentQueueLocked();
    while (ServeOneSend(*queue)) {
    }
}

} // namespace platform::window

// A null window posts to the caller's own queue. A window that is not found, or whose queue is no
// longer alive, gets FALSE and the message is dropped.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowSystem& system = WindowSystem::Get();
    MSG msg = MakeMessage(window, message, wParam, lParam);
    platform::LockGuard guard(WindowSystemLock());
    std::shared_ptr<ThreadQueue> queue;
    if (!window) {
        queue = system.CurrentQueueLocked();
    } else {
        WindowRecord* record = system.FindLocked(window);
        if (!record || !record->queue->alive)
            return FALSE;
        queue = record->queue;
    }
    // Appending keeps posts FIFO per queue, and the wake ends a blocked read on the target thread.
    queue->posted.push_back(msg);
    WindowSystem::WakeLocked(*queue);
    return TRUE;
}

// Like PostMessage but addressed by thread id. The message has no window, so DispatchMessage does
// nothing with it unless it is a WM_TIMER with a non-zero lParam.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowSystem& system = WindowSystem::Get();
    MSG msg = MakeMessage(nullptr, message, wParam, lParam);
    platform::LockGuard guard(WindowSystemLock());
    std::shared_ptr<ThreadQueue> queue = system.QueueOfThreadLocked(threadId);
    if (!queue || !queue->alive)
        return FALSE;
    queue->posted.push_back(msg);
    WindowSystem::WakeLocked(*queue);
    return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    WindowRecord* record = system.FindLocked(window);
    // An unknown window returns 0 without calling anything.
    if (!record)
        return 0;
    std::shared_ptr<ThreadQueue> own = system.CurrentQueueLocked();
    // For the same thread the procedure is called directly with the lock released, so sends nest
    // re-entrantly without queueing.
    if (record->queue == own) {
        guard.Release();
        return CallProcedure(window, message, wParam, lParam);
    }
    // A queue that is not alive would never serve the send, so 0 is returned at once.
    if (!record->queue->alive)
        return 0;
    // The SentMessage is shared: the receiver writes result and done into it, and the sender keeps
    // it alive until it reads them. sender tells the receiver which queue to wake.
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = own;
    record->queue->incoming.push_back(sent);
    WindowSystem::WakeLocked(*record->queue);
    // While blocked, serve the sends addressed to this thread, so that a
    // receiver that sends back (or a third thread) never deadlocks with us.
    while (!sent->done) {
        if (ServeOneSend(*own))
            continue;
        // One wait covers both events: ServeOneSend on the receiver wakes this queue when done,
        // and sends addressed to us wake it too. Example: A sends to B, and B's procedure sends
        // back to A. A, blocked here, serves that send from its own incoming list, B's inner send
        // returns, B finishes, and A sees done.
        own->wake.Wait(WindowSystemLock());
    }
    return sent->result;
}

BOOL IsWindow(HWND window)
{
    return WithWindowRecord(window, FALSE, [](WindowRecord&) { return TRUE; });
}

// A null message pointer or an unknown filter window returns -1 before any wait. ReadMessage with
// Wait::Yes returns only after filling message, so the WM_QUIT check reads what it just stored.
BOOL GetMessage(LPMSG message, HWND window, UINT first, UINT last)
{
    if (!message)
        return -1;
    if (window && !IsWindow(window))
        return -1;
    ReadMessage(message, window, first, last, true, Wait::Yes);
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG message, HWND window, UINT first, UINT last, UINT removeFlags)
{
    if (!message)
        return FALSE;
    // Only the PM_REMOVE bit is looked at; any other bits of removeFlags are ignored.
    return ReadMessage(message, window, first, last, (removeFlags & PM_REMOVE) != 0, Wait::No) ? TRUE : FALSE;
}

// Reads without removing, so it returns when a message, pending input, quit, paint or due timer is
// there, and leaves it for the next GetMessage or PeekMessage. Sends are served meanwhile.
BOOL WaitMessage()
{
    MSG ignored {};
    ReadMessage(&ignored, nullptr, 0, 0, false, Wait::Yes);
    return TRUE;
}

BOOL TranslateMessage(const MSG* message)
{
    // Only WM_KEYDOWN is translated. A key that produces no bytes returns FALSE and queues
    // nothing.
    if (!message || message->message != WM_KEYDOWN)
        return FALSE;
    std::string bytes = CharactersOfKey(static_cast<UINT>(message->wParam), message->lParam);
    if (bytes.empty())
        return FALSE;
    WithCurrentQueue([&](ThreadQueue& queue) {
        // Ahead of anything posted later, in byte order: a double-byte
        // character arrives as its lead byte, then its trail byte.
        auto at = queue.posted.begin();
        for (char byte : bytes) {
            MSG ch = *message;
            ch.message = WM_CHAR;
            ch.wParam = static_cast<unsigned char>(byte);
            // insert returns the new element, and stepping past it makes the next byte land right
            // after. For bytes {L, T}, posted becomes L, T, then the messages that were already
            // there.
            at = std::next(queue.posted.insert(at, ch));
        }
    });
    return TRUE;
}

// For WM_TIMER, lParam carries the TIMERPROC stored by TakeDueTimerLocked. A non-zero lParam is
// called as that callback in place of the procedure, with the message time as its last argument.
LRESULT DispatchMessage(const MSG* message)
{
    // A windowless timer with a callback still runs it; every other windowless message returns 0.
    if (!message || !message->hwnd) {
        if (message && message->message == WM_TIMER && message->lParam) {
            auto callback = reinterpret_cast<void (*)(HWND, UINT, UINT_PTR, DWORD)>(message->lParam);
            callback(nullptr, WM_TIMER, message->wParam, message->time);
        }
        return 0;
    }
    if (message->message == WM_TIMER && message->lParam) {
        // A window timer's callback is skipped once the window is gone.
        if (!IsWindow(message->hwnd))
            return 0;
        auto callback = reinterpret_cast<void (*)(HWND, UINT, UINT_PTR, DWORD)>(message->lParam);
        callback(message->hwnd, WM_TIMER, message->wParam, message->time);
        return 0;
    }
    return CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode)
{
    // Sets a flag instead of posting a message, so repeated calls keep only the latest exit code
    // and WM_QUIT is read once.
    WithCurrentQueue([exitCode](ThreadQueue& queue) REQUIRES(WindowSystemLock()) {
        queue.quitPosted = true;
        queue.quitCode = exitCode;
        WindowSystem::WakeLocked(queue);
    });
}

UINT RegisterWindowMessage(LPCSTR name)
{
    if (!name || !*name)
        return 0;
    // Names go through FoldName before lookup, so spellings that fold alike share one number.
    return WindowSystem::Get().RegisterMessage(FoldName(name));
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId)
{
    // For a local window, processId gets this process's id and the result is the owning queue's
    // thread id.
    const DWORD thread = WithWindowRecord(window, DWORD { 0 }, [processId](WindowRecord& record) {
        if (processId)
            *processId = static_cast<DWORD>(getpid());
        return record.queue->threadId;
    });
    // A 0 from the local lookup means the window is not local. The window's process and thread are
    // then asked of the foreign-window layer, and processId is written only if a foreign thread id
    // is found.
    if (thread)
        return thread;
    const std::optional<pid_t> process = ForeignProcessOf(window);
    const DWORD foreignThread = process ? ForeignThreadOf(*process, window) : 0;
    if (foreignThread && processId)
        *processId = static_cast<DWORD>(*process);
    return foreignThread;
}
