#pragma once

// The X windows that mirror the layer's top-level windows: one undecorated
// X window per shown or minimised top-level window, of the same place and
// size, shaped by its window region, with its title, icons, owner and the
// styles the window manager understands (topmost: above; tool window: no
// task-bar button; menus and tips: unmanaged popups). Used by the
// presenter's thread only.
//
// The layer decides; the mirrors follow. What the window manager does to a
// window (a move, minimising, restoring) is reported back here so that the
// presenter can ask the layer to do the same.

#include "platform/gfx/Surface.h"
#include "platform/window/x11/Connection.h"
#include "platform/window/x11/PixelPusher.h"
#include "platform/window/x11/TopLevelState.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform::window::x11 {

class WindowMirrors {
public:
    // `damaged` runs (on any thread, under a surface lock) when a mirrored
    // surface gets new damage; it must only record and wake.
    WindowMirrors(const Connection& connection, std::function<void()> damaged);
    ~WindowMirrors();
    WindowMirrors(const WindowMirrors&) = delete;
    WindowMirrors& operator=(const WindowMirrors&) = delete;

    // Brings the X side of `window` in line with the layer (creating,
    // changing or destroying its mirror); other windows are ignored.
    void Sync(HWND window);
    // Restacks the mirrors in the layer's z-order when it changed.
    void SyncStacking();
    // Every mirrored window's cursor.
    void SetCursor(xcb_cursor_t cursor);

    HWND WindowOf(xcb_window_t xWindow) const;
    xcb_window_t XWindowOf(HWND window) const;
    // The X window while it is mapped (shown, not minimised); 0 otherwise.
    xcb_window_t MappedXWindowOf(HWND window) const;
    // Mapped mirrors and their surfaces, for the pixel pusher.
    std::vector<PixelPusher::Target> Targets() const;

    // The server lost the mirror's pixels in `area` (window coordinates).
    void Exposed(xcb_window_t xWindow, const RECT& area);

    enum class ManagerChange { None, Minimised, Restored };
    // WM_STATE of a mirror changed: what the window manager did, when the
    // layer did not ask for it.
    ManagerChange StateChanged(xcb_window_t xWindow);
    // A configure notification: the rectangle the window manager gave the
    // window, when it was not one this side asked for.
    std::optional<RECT> Configured(const xcb_configure_notify_event_t& event);

private:
    enum class Mapping { Unmapped, Mapped, Iconic };
    struct Mirror {
        xcb_window_t xWindow = 0;
        std::optional<TopLevelState> applied;
        Mapping requested = Mapping::Unmapped;
        bool overrideRedirect = false;
        std::shared_ptr<gfx::Surface> surface;
        // Rectangles asked of the server whose notifications may still come.
        std::deque<RECT> pendingPlaces;
    };

    Mirror& Create(const TopLevelState& state);
    void Destroy(HWND window);
    void ApplyProperties(Mirror& mirror, const TopLevelState& state);
    void ApplyPlace(Mirror& mirror, const TopLevelState& state);
    void ApplyShowState(Mirror& mirror, const TopLevelState& state);
    void SetNormalHints(xcb_window_t xWindow, const RECT& rect) const;
    void SetNetState(Mirror& mirror, const TopLevelState& state) const;

    const Connection& m_connection;
    std::function<void()> m_damaged;
    std::map<HWND, Mirror> m_mirrors;
    std::map<xcb_window_t, HWND> m_byXWindow;
    xcb_cursor_t m_cursor = XCB_NONE;
    // The mapped mirrors bottom first, as last stacked.
    std::vector<HWND> m_stacking;
};

} // namespace platform::window::x11
