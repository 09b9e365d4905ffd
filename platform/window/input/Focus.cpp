// Focus, capture and activation: kept per thread in the thread's queue,
// with the foreground window process-wide.

#include "platform/base/Lock.h"
#include "platform/window/input/Input.h"

#include "platform/window/core/internal/WindowHelpers.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/display/Display.h"
#include "platform/window/remote/internal/ForeignWindows.h"

#include <optional>
#include <utility>

using namespace platform::window;

namespace {

// The foreground window is one per process, unlike the focus, capture and active window, which
// each thread's queue keeps.
struct ForegroundState {
    platform::Lock lock;
    HWND window GUARDED_BY(lock) = nullptr;
};

ForegroundState& Foreground()
{
    static ForegroundState* state = new ForegroundState;
    return *state;
}

// Makes `window` the foreground window; with `only` set, only when the
// foreground is `only` now.
void SetForeground(HWND window, std::optional<HWND> only = std::nullopt)
{
    {
        platform::LockGuard guard(Foreground().lock);
        // With `only` set this is compare-and-set: ForgetInputState passes the dying window, so
        // the foreground is cleared only when it is that window. Setting the current window again
        // changes nothing and notifies nobody.
        if ((only && Foreground().window != *only) || Foreground().window == window)
            return;
        Foreground().window = window;
    }
    CurrentDisplay()->ForegroundChanged(window);
}

} // namespace

namespace platform::window {

// Drops every reference to `window` from the input state: focus on it or a descendant, capture,
// hover, activation and foreground.
void ForgetInputState(HWND window)
{
    HWND focus = GetFocus();
    if (focus && (focus == window || IsChild(window, focus))) {
        // A child's focus passes to its parent; a top-level window's focus passes to none.
        HWND parent = (GetWindowLong(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
        SetFocus(parent);
    }
    if (GetCapture() == window || IsChild(window, GetCapture()))
        ReleaseCapture();
    ForgetHover(window);
    HWND owner = nullptr;
    bool wasActive = false;
    {
        WindowSystem& system = WindowSystem::Get();
        platform::LockGuard guard(WindowSystemLock());
        WindowRecord* record = system.FindLocked(window);
        std::shared_ptr<ThreadQueue> queue = system.CurrentQueueLocked();
        // Activation is cleared only when `window` is active on the calling thread's queue.
        if (record && queue->active == window) {
            queue->active = nullptr;
            wasActive = true;
            owner = record->owner;
        }
    }
    SetForeground(nullptr, window);
    if (wasActive) {
        SendMessage(window, WM_NCACTIVATE, FALSE, 0);
        SendMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
        // Activation passes to the owner only when it can take it, that is when it is visible and
        // enabled.
        if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner))
            SetActiveWindow(owner);
    }
}

} // namespace platform::window

HWND SetFocus(HWND window)
{
    WindowSystem& system = WindowSystem::Get();
    HWND previous = nullptr;
    {
        platform::LockGuard guard(WindowSystemLock());
        std::shared_ptr<ThreadQueue> queue = system.CurrentQueueLocked();
        previous = queue->focus;
        if (window) {
            WindowRecord* record = system.FindLocked(window);
            // A window of another thread's queue is refused, and nothing changes.
            if (!record || record->queue != queue)
                return nullptr;
        }
        if (previous == window)
            return previous;
        // The focus is stored before any message is sent, so GetFocus inside the handlers already
        // sees the new window.
        queue->focus = window;
    }
    if (window) {
        HWND top = GetAncestor(window, GA_ROOT);
        if (top && top != GetActiveWindow()) {
            SetActiveWindow(top);
            // Activation may have moved the focus; ours wins.
            WithCurrentQueue([window](ThreadQueue& queue) { queue.focus = window; });
        }
    }
    if (previous && IsWindow(previous))
        SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // A WM_KILLFOCUS handler may have moved the focus again; WM_SETFOCUS then goes to nobody.
    if (window && GetFocus() == window)
        SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus()
{
    return WithCurrentQueue([](ThreadQueue& queue) { return queue.focus; });
}

HWND SetCapture(HWND window)
{
    bool set = false;
    HWND previous = WithWindowRecord(window, HWND {}, [&](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) -> HWND {
        std::shared_ptr<ThreadQueue> queue = system.CurrentQueueLocked();
        if (record.queue != queue)
            return nullptr;
        // `set` records that the capture was taken, since a null result may also be a previous
        // capture of none.
        set = true;
        return std::exchange(queue->capture, window);
    });
    if (set && previous != window)
        CurrentDisplay()->CaptureChanged(window);
    if (previous && previous != window)
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture()
{
    // The exchange empties the capture, so a second release sends nothing.
    HWND previous = WithCurrentQueue([](ThreadQueue& queue) { return std::exchange(queue.capture, nullptr); });
    if (previous) {
        CurrentDisplay()->CaptureChanged(nullptr);
        // The window hears of it even when it released the capture itself.
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture()
{
    return WithCurrentQueue([](ThreadQueue& queue) { return queue.capture; });
}

HWND SetActiveWindow(HWND window)
{
    WindowSystem& system = WindowSystem::Get();
    HWND previous = nullptr;
    {
        platform::LockGuard guard(WindowSystemLock());
        std::shared_ptr<ThreadQueue> queue = system.CurrentQueueLocked();
        WindowRecord* record = system.FindLocked(window);
        // Only top-level windows of the calling thread's queue can be active; a window with a
        // parent is refused.
        if (window && (!record || record->queue != queue || record->parent))
            return nullptr;
        previous = queue->active;
        if (previous == window)
            return previous;
        queue->active = window;
    }
    SetForeground(window);
    // The previous window is deactivated before the new one hears of its activation.
    if (previous && IsWindow(previous)) {
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    }
    if (window) {
        SendMessage(window, WM_NCACTIVATE, TRUE, 0);
        SendMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
    }
    return previous;
}

HWND GetActiveWindow()
{
    return WithCurrentQueue([](ThreadQueue& queue) { return queue.active; });
}

BOOL SetForegroundWindow(HWND window)
{
    if (!IsWindow(window)) {
        // A handle unknown here may belong to another process; that process is asked to bring it
        // to the front.
        const std::optional<pid_t> process = ForeignProcessOf(window);
        return process ? ForeignSetForegroundWindow(*process, window) : FALSE;
    }
    HWND top = GetAncestor(window, GA_ROOT);
    // The top-level window is activated only when it shares a thread with the active window or
    // nothing is active; it becomes the foreground in either case.
    if (GetWindowThreadProcessId(top, nullptr) == GetWindowThreadProcessId(GetActiveWindow(), nullptr) || !GetActiveWindow())
        SetActiveWindow(top);
    SetForeground(top);
    return TRUE;
}

HWND GetForegroundWindow()
{
    platform::LockGuard guard(Foreground().lock);
    return Foreground().window;
}
