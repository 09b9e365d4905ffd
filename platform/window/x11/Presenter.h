#pragma once

// The X11 presenter: shows the layer's top-level windows as real windows on
// an X server and feeds what the user does back into the layer.
//
// It runs on a thread of its own with its own connection. The window
// system's notifications (Display) only note what changed and wake that
// thread, which then reads the layer's state, brings the X windows in line
// and sends the damaged pixels. X events become injected input (pointer,
// keys) or work for the window's own thread (activation, a move or a
// minimise the window manager made); the manager's close asks the window
// with SC_CLOSE. It also owns the CLIPBOARD selection while the layer's
// clipboard holds text, and takes files dropped from other programs.
//
// Thread-safe as a Display; the rest of the class belongs to its thread.

#include "platform/base/Lock.h"
#include "platform/base/ScopedFd.h"
#include "platform/window/display/Display.h"

#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace platform::window::x11 {

class Connection;

class Presenter final : public Display {
public:
    // Null (and the reason on the debug channel) when the display cannot
    // be used.
    static std::unique_ptr<Presenter> Create(const char* displayName);
    ~Presenter() override;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    void WindowChanged(HWND window) override;
    void ForegroundChanged(HWND window) override;
    void CaptureChanged(HWND window) override;
    void CursorChanged(HCURSOR cursor) override;
    void ClipboardChanged() override;
    void Shutdown() override;
    bool ShowsWindowsToAUser() const override { return true; }
    std::string ScreenName() const override { return m_screenName; }

    // The X window that shows `window` now; 0 for none.
    std::uint32_t XWindowOfForTesting(HWND window) const;
    // A ticket that is done once the presenter has sent everything reported
    // before the call and handled every event the server sent before it.
    std::uint64_t RequestFlushForTesting();
    bool IsFlushedForTesting(std::uint64_t ticket) const;
    bool UsesSharedMemoryForTesting() const { return m_sharedMemory; }

private:
    struct Session;
    Presenter(std::unique_ptr<Connection> connection, std::string screenName);
    void Wake();
    void Run();

    const std::string m_screenName;
    platform::ScopedFd m_wake;
    std::unique_ptr<Session> m_session;
    std::thread m_thread;
    std::atomic<bool> m_sharedMemory = false;

    mutable platform::Lock m_lock;
    bool m_stop GUARDED_BY(m_lock) = false;
    std::set<HWND> m_changed GUARDED_BY(m_lock);
    bool m_foregroundChanged GUARDED_BY(m_lock) = false;
    HWND m_foreground GUARDED_BY(m_lock) = nullptr;
    bool m_captureChanged GUARDED_BY(m_lock) = false;
    HWND m_capture GUARDED_BY(m_lock) = nullptr;
    bool m_cursorChanged GUARDED_BY(m_lock) = false;
    HCURSOR m_cursor GUARDED_BY(m_lock) = nullptr;
    bool m_clipboardChanged GUARDED_BY(m_lock) = false;
    std::uint64_t m_flushRequested GUARDED_BY(m_lock) = 0;
    std::uint64_t m_flushDone GUARDED_BY(m_lock) = 0;
    std::map<HWND, std::uint32_t> m_published GUARDED_BY(m_lock);
};

} // namespace platform::window::x11
