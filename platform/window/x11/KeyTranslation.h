#pragma once

// What one key press on the X keyboard becomes in the layer: the virtual
// key, when the layer knows it and would make the keyboard's own text from
// it; otherwise the text itself, one VK_PACKET stroke per GBK character,
// as injected typing arrives. Pure functions, no X connection.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::window::x11 {

// The layer's virtual key for an X keysym; 0 for keys it has none for.
UINT VirtualKeyOf(std::uint32_t keysym);

struct KeyStroke {
    UINT key = 0;
    // For VK_PACKET: the GBK character, lead byte high.
    WPARAM packet = 0;
    bool operator==(const KeyStroke&) const = default;
};

struct KeyModifiers {
    bool shift = false;
    // Ctrl or Alt held: the key is a command, not text.
    bool command = false;
};

// The strokes of one press: the virtual key alone, or the packets of the
// text (characters GBK cannot hold are dropped); empty when neither exists.
std::vector<KeyStroke> StrokesOfPress(UINT virtualKey, std::string_view utf8Text, KeyModifiers modifiers);

} // namespace platform::window::x11
