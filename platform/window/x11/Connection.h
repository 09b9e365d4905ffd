#pragma once

// One connection to an X server with what the presenter needs of it: the
// screen and its pixel format, the atoms it uses, the extensions present,
// and small property helpers. Used by the presenter's thread only.

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::window::x11 {

enum class Atom {
    WmProtocols,
    WmDeleteWindow,
    WmState,
    WmChangeState,
    Utf8String,
    NetWmName,
    NetWmIcon,
    NetWmPid,
    NetWmState,
    NetWmStateAbove,
    NetWmStateSkipTaskbar,
    NetWmWindowType,
    NetWmWindowTypeNormal,
    NetWmWindowTypeDialog,
    NetWmWindowTypeUtility,
    NetWmWindowTypePopupMenu,
    MotifWmHints,
    NetActiveWindow,
    NetSupportingWmCheck,
    NetWorkarea,
    Clipboard,
    Targets,
    Text,
    XdndAware,
    XdndEnter,
    XdndPosition,
    XdndStatus,
    XdndLeave,
    XdndDrop,
    XdndFinished,
    XdndSelection,
    XdndTypeList,
    XdndActionCopy,
    UriList,
    // The property this client receives conversions into.
    TravikTransfer,
    Count,
};

class Connection {
public:
    // Null, with the reason in `why`, when the server cannot be reached or
    // has no 24-bit true-colour screen with 32-bit pixels in this machine's
    // byte order (the layer's surfaces are sent as they are).
    static std::unique_ptr<Connection> Open(const char* displayName, std::string& why);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* get() const { return m_connection; }
    const xcb_screen_t& Screen() const { return *m_screen; }
    xcb_window_t Root() const { return m_screen->root; }
    xcb_atom_t Get(Atom atom) const { return m_atoms[static_cast<size_t>(atom)]; }

    // Extensions; the first event number of each that sends events.
    bool HasShm() const { return m_hasShm; }
    bool HasShape() const { return m_hasShape; }
    bool HasXfixes() const { return m_hasXfixes; }
    std::uint8_t ShmFirstEvent() const { return m_shmFirstEvent; }
    std::uint32_t MaxRequestBytes() const { return m_maxRequestBytes; }

    // An EWMH window manager runs (it names its check window on the root),
    // as last looked at: at the start and whenever the root's check
    // property changes (FollowRoot).
    bool WindowManagerRuns() const { return m_windowManager; }
    // The root's property `property` changed.
    void FollowRoot(xcb_atom_t property);
    // The work area the window manager publishes, if any.
    std::optional<std::array<int, 4>> WorkArea() const;

    void SetProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
        const void* data, std::uint32_t count) const;
    void SetAtoms(xcb_window_t window, Atom property, const std::vector<xcb_atom_t>& atoms) const;
    void SetText(xcb_window_t window, xcb_atom_t property, std::string_view utf8) const;
    void DeleteProperty(xcb_window_t window, xcb_atom_t property) const;
    // The property's value (at most `maxBytes`), or none when it is absent
    // or of another type (XCB_ATOM_ANY takes any).
    std::optional<std::vector<std::uint8_t>> GetProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
        std::uint32_t maxBytes = 1 << 20) const;
    // A client message to `to` (the root: to the window manager).
    void SendClientMessage(xcb_window_t to, xcb_window_t about, xcb_atom_t type, const std::array<std::uint32_t, 5>& data,
        std::uint32_t eventMask) const;

private:
    Connection() = default;
    xcb_connection_t* m_connection = nullptr;
    const xcb_screen_t* m_screen = nullptr;
    std::array<xcb_atom_t, static_cast<size_t>(Atom::Count)> m_atoms {};
    bool m_hasShm = false;
    bool m_hasShape = false;
    bool m_hasXfixes = false;
    std::uint8_t m_shmFirstEvent = 0;
    std::uint32_t m_maxRequestBytes = 0;
    bool m_windowManager = false;
};

} // namespace platform::window::x11
