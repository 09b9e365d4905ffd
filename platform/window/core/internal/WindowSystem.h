#pragma once

// The process's window system state: the window table, the class table and
// one queue per thread. Internal to platform/window.
//
// One lock (`WindowSystemLock()`) guards all of it: the tables, every
// queue and every window record; functions that need it say so with
// REQUIRES (the older "Locked" suffix stays in their names). It is never
// held while a window procedure, a hook or a timer callback runs: code here
// copies what it needs, unlocks, then calls.

#include "platform/base/Lock.h"
#include "platform/base/WinTypes.h"
#include "platform/gfx/Region.h"
#include "platform/window/core/Window.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::gfx {
class Surface;
}

namespace platform::window {

struct ThreadQueue;

// The lock of the whole window system.
platform::Lock& WindowSystemLock();

struct WindowClass {
    std::string name;
    WNDCLASS info {};
};

// A send waiting for (or being served by) the receiving thread.
struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    std::uint64_t due = 0;
    void (*callback)(HWND, UINT, UINT_PTR, DWORD) = nullptr;
};

// Hardware-style input waiting to be routed when the owner reads it, so
// that hit testing, capture and cursor messages happen on the owner thread
// in order with everything else.
struct RawInput {
    UINT message = 0; // WM_MOUSEMOVE, WM_LBUTTONDOWN ..., WM_MOUSEWHEEL, WM_KEYDOWN, WM_KEYUP
    POINT screen {};
    WPARAM wParam = 0;
    UINT key = 0;
    // When it was made, for double-click timing.
    std::uint64_t tick = 0;
    // Work a presenter hands to the thread of `window` (what the user did
    // to the window through the window manager: activation, a move), run
    // in its turn with the input; `message` is 0 then.
    HWND window = nullptr;
    std::function<void()> task;
};

// Guarded by WindowSystemLock().
struct ThreadQueue {
    DWORD threadId = 0;
    bool alive = true;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    std::deque<RawInput> input;
    std::vector<Timer> timers;
    platform::Condition wake;
    bool quitPosted = false;
    int quitCode = 0;
    int servingSends = 0;
    // Input state of the thread.
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    // Wakes an object wait that also watches this queue; null when none.
    std::function<void()> wakeHook;
};

// Guarded by WindowSystemLock().
struct WindowRecord {
    std::uint32_t handle = 0;
    std::shared_ptr<const WindowClass> windowClass;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT_PTR id = 0;
    std::string text;
    // The window rectangle in the parent's client coordinates (screen
    // coordinates for top-level windows), and the client area as insets
    // from it.
    RECT rect {};
    RECT insets {};
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children; // creation order
    std::uint64_t zOrder = 0;   // larger is nearer the top among siblings
    WNDPROC procedure = nullptr;
    LONG_PTR userData = 0;
    std::vector<LONG_PTR> extra;
    HINSTANCE instance = nullptr;
    std::shared_ptr<ThreadQueue> queue;
    // Client coordinates; empty when nothing is pending.
    gfx::Region update;
    bool erasePending = false;
    bool destroying = false;
    HFONT font = nullptr;
    HICON icons[2] = {};
    HRGN windowRegion = nullptr;
    // Mouse-leave tracking (TrackMouseEvent).
    bool trackLeave = false;
    // GetDC/GetWindowDC views that follow the window (true: whole window).
    std::vector<std::pair<HDC, bool>> dcs;
    // The framework's C++ object bound to the window.
    void* object = nullptr;
    // Top-level windows only.
    std::shared_ptr<gfx::Surface> surface;
    // Restore rectangle while maximised.
    RECT restoreRect {};
};

class WindowSystem {
public:
    static WindowSystem& Get();

    // The record of a live window, or null.
    WindowRecord* FindLocked(HWND window) REQUIRES(WindowSystemLock());
    // The caller's queue, created on demand.
    std::shared_ptr<ThreadQueue> CurrentQueueLocked() REQUIRES(WindowSystemLock());
    std::shared_ptr<ThreadQueue> QueueOfThreadLocked(DWORD threadId) REQUIRES(WindowSystemLock());

    HWND AddWindowLocked(std::shared_ptr<WindowRecord> record) REQUIRES(WindowSystemLock());
    void RemoveWindowLocked(HWND window) REQUIRES(WindowSystemLock());
    // Top-level windows in creation order.
    const std::vector<HWND>& TopLevelLocked() const REQUIRES(WindowSystemLock()) { return m_topLevel; }
    std::uint64_t NextZOrderLocked() REQUIRES(WindowSystemLock()) { return ++m_zCounter; }

    std::shared_ptr<const WindowClass> FindClassLocked(const std::string& name) const REQUIRES(WindowSystemLock());
    bool AddClassLocked(std::shared_ptr<const WindowClass> windowClass) REQUIRES(WindowSystemLock());

    UINT RegisterMessage(const std::string& name) EXCLUDES(WindowSystemLock());

    // Wakes one queue's waiters (GetMessage, blocked senders, object waits).
    static void WakeLocked(ThreadQueue& queue) REQUIRES(WindowSystemLock());
    // Called when a thread's storage goes away.
    void ThreadEnded(const std::shared_ptr<ThreadQueue>& queue) EXCLUDES(WindowSystemLock());
    // Releases every send to `window` that has not started, with 0.
    void ReleaseSendsLocked(HWND window) REQUIRES(WindowSystemLock());

private:
    WindowSystem();
    std::unordered_map<std::uint32_t, std::shared_ptr<WindowRecord>> m_windows GUARDED_BY(WindowSystemLock());
    std::vector<HWND> m_topLevel GUARDED_BY(WindowSystemLock());
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> m_queues GUARDED_BY(WindowSystemLock());
    std::unordered_map<std::string, std::shared_ptr<const WindowClass>> m_classes GUARDED_BY(WindowSystemLock());
    std::unordered_map<std::string, UINT> m_registeredMessages GUARDED_BY(WindowSystemLock());
    std::uint64_t m_zCounter GUARDED_BY(WindowSystemLock()) = 0;
    UINT m_nextMessage GUARDED_BY(WindowSystemLock()) = 0xC000;
};

// Runs `use` on the caller's queue under the window system's lock and
// returns what it returns; `use` must not call out.
template<typename Use>
auto WithCurrentQueue(Use&& use) EXCLUDES(WindowSystemLock())
{
    platform::LockGuard guard(WindowSystemLock());
    return use(*WindowSystem::Get().CurrentQueueLocked());
}

// Runs `use` on the record of `window` under the window system's lock and
// returns what it returns; `missing` when the window is not alive. `use`
// takes the record, or the system and the record when it needs other
// windows too; it must not call out (procedures, hooks, sends).
template<typename Result, typename Use>
Result WithWindowRecord(HWND window, Result missing, Use&& use) EXCLUDES(WindowSystemLock())
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    WindowRecord* record = system.FindLocked(window);
    if (!record)
        return missing;
    if constexpr (std::is_invocable_v<Use&, WindowSystem&, WindowRecord&>)
        return use(system, *record);
    else
        return use(*record);
}

DWORD CurrentThreadId();
// ASCII lower case, for class and message names.
std::string FoldName(const char* name);

// Calls the window's procedure on this thread. 0 for a dead window.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) EXCLUDES(WindowSystemLock());

} // namespace platform::window
