/*
 * Gives tests one window class whose procedure logs every message into a process-wide registry and
 * then runs the handler registered for that window, falling back to DefWindowProc. MakeWindow
 * registers the class lazily through TestClass and can set the handler before creation;
 * SetHandler, SeenBy and ClearSeen share the registry under one mutex, and Pump drains the calling
 * thread's queue.
 */
#include "tests/platform/window/TestWindows.h"

#include "platform/window/core/WindowHooks.h"

#include <map>

namespace testsupport {

namespace {

struct Registry {
    std::mutex lock;
    std::map<HWND, Handler> handlers;
    std::vector<Seen> seen;
};

Registry& State()
{
    // Never deleted, so no destructor runs for it at exit.
    static Registry* registry = new Registry;
    return *registry;
}

LRESULT TestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Handler handler;
    {
        // The handler is copied under the lock and called after the lock is released, so a handler
        // that sends messages back into this procedure or calls SetHandler does not block on the
        // non-recursive mutex.
        std::lock_guard guard(State().lock);
        State().seen.push_back({ window, message, wParam, lParam });
        auto it = State().handlers.find(window);
        if (it != State().handlers.end())
            handler = it->second;
    }
    if (handler) {
        // A handler clears `handled` to let the message fall through to DefWindowProc.
        bool handled = true;
        LRESULT result = handler(window, message, wParam, lParam, handled);
        if (handled)
            return result;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

const char* TestClass()
{
    // Registered once per process; the name is returned even if RegisterClass failed.
    static bool registered = [] {
        WNDCLASS info {};
        info.style = CS_DBLCLKS;
        info.lpfnWndProc = TestProc;
        info.lpszClassName = "TravikTestWindow";
        return RegisterClass(&info) != 0;
    }();
    (void)registered;
    return "TravikTestWindow";
}

HWND MakeWindow(DWORD style, RECT rect, HWND parent, int id, Handler handler)
{
    // The handler must be in place for the creation messages too.
    if (handler)
        platform::window::SetCreationHook([handler](HWND created) { SetHandler(created, handler); });
    // For child windows the menu argument carries the control id, hence the integer cast.
    return CreateWindowEx(0, TestClass(), "", style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

void SetHandler(HWND window, Handler handler)
{
    std::lock_guard guard(State().lock);
    State().handlers[window] = std::move(handler);
}

std::vector<Seen> SeenBy(HWND window, UINT message)
{
    std::lock_guard guard(State().lock);
    std::vector<Seen> result;
    for (const Seen& seen : State().seen) {
        // A null window or a zero message matches every entry.
        if ((!window || seen.window == window) && (!message || seen.message == message))
            result.push_back(seen);
    }
    return result;
}

void ClearSeen()
{
    std::lock_guard guard(State().lock);
    State().seen.clear();
}

void Pump()
{
    MSG msg {};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

} // namespace testsupport
