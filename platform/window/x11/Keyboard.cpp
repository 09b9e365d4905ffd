/*
 * Follows the server's keyboard through XKB and turns key events into the layer's key messages.
 * Create sets up XKB, loads the core keyboard's keymap and state, and selects the notifications
 * that HandleEvent uses to reload the keymap or update the modifier state. Press reads the keysym
 * and text from that state, translates them with StrokesOfPress and remembers each virtual key by
 * keycode in m_held. Release and ReleaseAll turn the remembered keys into key-up messages, so a
 * remembered key-down is matched by an up.
 */
#include "platform/window/x11/Keyboard.h"

#include "platform/base/DebugOutput.h"
#include "platform/window/core/WindowMessages.h"
#include "platform/window/x11/KeyTranslation.h"

// xcb/xkb.h names a struct member explicit, which is a C++ keyword, so the word is renamed while
// the header is read.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace platform::window::x11 {

namespace {

RawInput KeyInput(UINT message, const KeyStroke& stroke, POINT pointer)
{
    RawInput input;
    input.message = message;
    input.key = stroke.key;
    input.wParam = stroke.packet;
    input.screen = pointer;
    return input;
}

// The notifications that keep the keymap and state current.
void SelectKeyboardEvents(xcb_connection_t* connection, std::uint16_t device)
{
    constexpr std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY
        | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
        | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS
        | XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details {};
    // New-keyboard notices are asked for only when the keycodes change.
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH
        | XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE | XCB_XKB_STATE_PART_GROUP_LATCH
        | XCB_XKB_STATE_PART_GROUP_LOCK;
    // State is reported for changes in base, latched or locked modifiers and groups, which are the
    // parts xkb_state_update_mask takes.
    details.stateDetails = details.affectState;
    xcb_xkb_select_events_aux(connection, device, events, 0, 0, mapParts, mapParts, &details);
}

// XKB's events share one event number and tell their kind in a field of
// their own.
struct XkbAnyEvent {
    std::uint8_t response_type;
    std::uint8_t xkbType;
    std::uint16_t sequence;
    xcb_timestamp_t time;
    // Every XKB event has its device at this same offset.
    std::uint8_t deviceID;
};

} // namespace

Keyboard::Keyboard(const Connection& connection)
    : m_connection(connection)
{
}

std::unique_ptr<Keyboard> Keyboard::Create(const Connection& connection)
{
    std::unique_ptr<Keyboard> keyboard(new Keyboard(connection));
    std::uint8_t firstError = 0;
    // The extension's first event number, kept in m_firstEvent, is how HandleEvent recognises XKB
    // events.
    if (!xkb_x11_setup_xkb_extension(connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &keyboard->m_firstEvent, &firstError)) {
        DebugPrintf("x11: the server has no XKB; keys are not taken\n");
        return nullptr;
    }
    keyboard->m_device = xkb_x11_get_core_keyboard_device_id(connection.get());
    keyboard->m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // A negative device ID means the server reported no core keyboard.
    if (keyboard->m_device < 0 || !keyboard->m_context || !keyboard->LoadKeymap()) {
        DebugPrintf("x11: no keymap from the server; keys are not taken\n");
        return nullptr;
    }
    auto device = static_cast<std::uint16_t>(keyboard->m_device);
    SelectKeyboardEvents(connection.get(), device);
    // Held keys repeat as presses alone, without a release before each.
    xcb_xkb_per_client_flags(connection.get(), device, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
        XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
    return keyboard;
}

Keyboard::~Keyboard()
{
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

bool Keyboard::LoadKeymap()
{
    // The new keymap and state are built before the old ones are released, so a failed reload
    // keeps the current ones.
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(m_context, m_connection.get(), m_device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* state = keymap ? xkb_x11_state_new_from_device(keymap, m_connection.get(), m_device) : nullptr;
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
    m_keymap = keymap;
    m_state = state;
    return true;
}

bool Keyboard::HandleEvent(const xcb_generic_event_t& event)
{
    // Every XKB event uses the extension's first event number, and its kind is in xkbType.
    if ((event.response_type & 0x7F) != m_firstEvent)
        return false;
    const auto& any = reinterpret_cast<const XkbAnyEvent&>(event);
    // Events for other devices are consumed but change nothing.
    if (any.deviceID != m_device)
        return true;
    switch (any.xkbType) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY:
        // A new or changed map replaces keymap and state together, reading the state afresh from
        // the server.
        LoadKeymap();
        break;
    case XCB_XKB_STATE_NOTIFY: {
        const auto& state = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
        // The modifier and group parts reported by the server replace the local state.
        xkb_state_update_mask(m_state, state.baseMods, state.latchedMods, state.lockedMods,
            static_cast<xkb_layout_index_t>(state.baseGroup), static_cast<xkb_layout_index_t>(state.latchedGroup),
            state.lockedGroup);
        break;
    }
    default:
        break;
    }
    return true;
}

std::vector<RawInput> Keyboard::Press(xcb_keycode_t keycode, POINT pointer)
{
    xkb_keysym_t keysym = xkb_state_key_get_one_sym(m_state, keycode);
    char text[64] = {};
    xkb_state_key_get_utf8(m_state, keycode, text, sizeof(text));
    KeyModifiers modifiers;
    // Effective modifiers combine the held, latched and locked ones.
    modifiers.shift = xkb_state_mod_name_is_active(m_state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
    modifiers.command = xkb_state_mod_name_is_active(m_state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0
        || xkb_state_mod_name_is_active(m_state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
    std::vector<RawInput> inputs;
    for (const KeyStroke& stroke : StrokesOfPress(VirtualKeyOf(keysym), text, modifiers)) {
        inputs.push_back(KeyInput(WM_KEYDOWN, stroke, pointer));
        // Packet strokes go down and up at once, because a later release would have no key to
        // name. A virtual key is instead remembered by keycode for its release. With detectable
        // auto-repeat, a repeated press overwrites the same entry, so a single up still follows.
        if (stroke.key == VK_PACKET)
            inputs.push_back(KeyInput(WM_KEYUP, stroke, pointer));
        else
            m_held[keycode] = stroke.key;
    }
    return inputs;
}

std::vector<RawInput> Keyboard::Release(xcb_keycode_t keycode, POINT pointer)
{
    auto held = m_held.find(keycode);
    // Releases of keys that were not remembered, such as text-only presses, give nothing.
    if (held == m_held.end())
        return {};
    RawInput up = KeyInput(WM_KEYUP, { held->second, 0 }, pointer);
    m_held.erase(held);
    return { up };
}

std::vector<RawInput> Keyboard::ReleaseAll(POINT pointer)
{
    std::vector<RawInput> inputs;
    // Every remembered key gets its up, after which no key is held.
    for (const auto& [keycode, key] : m_held)
        inputs.push_back(KeyInput(WM_KEYUP, { key, 0 }, pointer));
    m_held.clear();
    return inputs;
}

} // namespace platform::window::x11
