#pragma once

// Where the window system's top-level windows are shown.
//
// The headless display, the default, shows nothing: every top-level window
// composes into its backing surface, and automation reads the surfaces (one
// window, or the whole virtual screen, as pixels or PNG). A presenter (the
// X11 one) mirrors the visible top-level windows on a real screen and turns
// what its user does into injected input. Nothing in the system depends on
// which display is in use.
//
// The display is chosen once per process, at the window system's first use:
// the X11 presenter when DISPLAY is set, the setting TRAVIK_DISPLAY is not
// "headless" and the presenter's library loads and connects; the headless
// display otherwise (the reason goes to the debug channel).
//
// The window system tells the display what changed; the display reads the
// state it needs itself, on its own thread. The calls come from any thread,
// some with the window system's lock held, so a display only records and
// wakes: it never calls back into the window system from inside them and
// never blocks. The window system never waits for its display.

#include "platform/base/WinTypes.h"

#include <memory>
#include <string>

namespace platform::window {

class Display {
public:
    virtual ~Display() = default;

    // The place, size, visibility, show state, z-order, styles, window
    // region, text or icons of `window` may have changed, or it was
    // destroyed. Any window, children included.
    virtual void WindowChanged(HWND window) = 0;
    // The foreground window is now `window` (null: none of ours).
    virtual void ForegroundChanged(HWND window) = 0;
    // A thread set its capture to `window`, or released it (null).
    virtual void CaptureChanged(HWND window) = 0;
    virtual void CursorChanged(HCURSOR cursor) = 0;
    // The clipboard's CF_TEXT was set or emptied.
    virtual void ClipboardChanged() = 0;

    // Whether the windows show on a screen that a user sees (the X11
    // presenter), rather than only in their surfaces.
    virtual bool ShowsWindowsToAUser() const { return false; }
    // That screen, for the desktop's programs the platform runs beside our
    // windows (the file chooser's DISPLAY): the X display's name; empty
    // when the windows show to nobody.
    virtual std::string ScreenName() const { return {}; }

    // Ends whatever the display runs (threads, connections) before it is
    // let go; no call reaches it afterwards that needs an answer. Called
    // without any window system lock.
    virtual void Shutdown() {}
};

// The display in use, chosen on the first call. Thread-safe.
std::shared_ptr<Display> CurrentDisplay();

// Puts `display` in place (null: the headless display), shuts the previous
// one down and returns it. For tests and benchmarks that compare displays.
std::shared_ptr<Display> SetDisplayForTesting(std::shared_ptr<Display> display);

} // namespace platform::window
