#pragma once

// A plain X client for tests and benchmarks: it reads what a presenter put
// on the server (geometry, shape, properties, focus, the cursor) and plays
// the parts of other programs (the window manager's requests, the pointer
// through XTEST, a drag source).

#include "platform/base/WinTypes.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t Root() const { return m_root; }
    xcb_atom_t Atom(const std::string& name) const;
    // A round trip: every request so far has been handled.
    void Sync() const;

    struct Geometry {
        RECT rect {};
        bool viewable = false;
        bool overrideRedirect = false;
    };
    std::optional<Geometry> GeometryOf(xcb_window_t window) const;
    // The bounding shape in window coordinates; none when unshaped.
    std::optional<std::vector<RECT>> ShapeOf(xcb_window_t window) const;
    std::string TextProperty(xcb_window_t window, const std::string& name) const;
    // The root's child whose _NET_WM_NAME is `title` (UTF-8); 0 when none.
    xcb_window_t TopLevelTitled(const std::string& title) const;
    // The topmost viewable child of the root with exactly `rect`; 0 when none.
    xcb_window_t TopLevelAt(const RECT& rect) const;
    std::vector<std::string> AtomNamesProperty(xcb_window_t window, const std::string& name) const;
    std::vector<std::uint32_t> CardinalsProperty(xcb_window_t window, const std::string& name) const;
    void SetCardinalsProperty(xcb_window_t window, const std::string& name, const std::string& type,
        const std::vector<std::uint32_t>& values) const;
    // The window with the keyboard focus.
    xcb_window_t Focus() const;
    // The name of the cursor showing now (XFixes); empty for an unnamed one.
    std::string CursorName() const;
    void SetRootBackground(std::uint32_t rgb) const;

    // What a window manager sends or does.
    void AskToClose(xcb_window_t window) const;
    void Iconify(xcb_window_t window) const;
    void Deiconify(xcb_window_t window) const;

    // The pointer, as a user moves it (XTEST).
    void MovePointer(int x, int y) const;
    void Button(int button, bool press) const;
    // A left click at a root point.
    void Click(int x, int y) const;
    // A key, as a user presses or releases it (XTEST).
    void Key(xcb_keycode_t keycode, bool press) const;
    // A keycode the server's keymap leaves empty; 0 when there is none.
    xcb_keycode_t SpareKeycode() const;
    // Puts `keysym` on `keycode` (0 empties it again), as a keyboard layout
    // with that key would; the server tells every client of the change.
    void MapKey(xcb_keycode_t keycode, std::uint32_t keysym) const;

    // Asks until `holds` (which reads the server's state) is true; false
    // after `milliseconds`.
    bool WaitUntil(const std::function<bool()>& holds, int milliseconds = 20000) const;

    // Waits for an event that `wanted` takes, calling `whileWaiting` in
    // between; none after `milliseconds`.
    bool WaitForEvent(const std::function<bool(const xcb_generic_event_t&)>& wanted, const std::function<void()>& whileWaiting,
        int milliseconds = 5000) const;

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};

} // namespace testsupport
