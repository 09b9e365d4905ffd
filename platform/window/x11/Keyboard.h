#pragma once

// The X keyboard through xkbcommon: the server's keymap and modifier state,
// kept current from XKB's notifications, and key events turned into the
// layer's key input (KeyTranslation.h). Used by the presenter's thread only.

#include "platform/window/core/internal/WindowSystem.h"
#include "platform/window/x11/Connection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::window::x11 {

class Keyboard {
public:
    // Null when the server has no usable XKB (the presenter then takes no
    // keys, and says so on the debug channel).
    static std::unique_ptr<Keyboard> Create(const Connection& connection);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Keymap and state notifications; true when the event was XKB's.
    bool HandleEvent(const xcb_generic_event_t& event);

    // The layer's input for a press or release of `keycode`, at `pointer`.
    // A release sends up what its press sent down; held keys repeat.
    std::vector<RawInput> Press(xcb_keycode_t keycode, POINT pointer);
    std::vector<RawInput> Release(xcb_keycode_t keycode, POINT pointer);
    // Releases every key still down (the focus went elsewhere, so their
    // releases will not come here).
    std::vector<RawInput> ReleaseAll(POINT pointer);

private:
    explicit Keyboard(const Connection& connection);
    bool LoadKeymap();

    const Connection& m_connection;
    std::int32_t m_device = -1;
    std::uint8_t m_firstEvent = 0;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    // The virtual key each held key sent down.
    std::map<xcb_keycode_t, UINT> m_held;
};

} // namespace platform::window::x11
