/*
 * Turns one X key press into the layer's keystrokes. VirtualKeyOf maps keysyms to virtual keys,
 * letters and digits by arithmetic and the rest through a small table. StrokesOfPress then chooses
 * between that key alone and the typed text as GBK VK_PACKET strokes. It sends the key when the
 * press is a command, has no printable text, or TextOfKey would give the same text from the key.
 */
#include "platform/window/x11/KeyTranslation.h"

#include "platform/base/CodePage.h"
#include "platform/window/core/WindowMessages.h"
#include "platform/window/core/internal/QueueSources.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <string>

namespace platform::window::x11 {

namespace {

struct KeysymKey {
    std::uint32_t keysym;
    UINT key;
};

// Keysyms not listed map to 0, and several keysyms can share one key, as both Shift keys do.
constexpr KeysymKey kKeys[] = {
    { XKB_KEY_Return, VK_RETURN },
    { XKB_KEY_KP_Enter, VK_RETURN },
    { XKB_KEY_Escape, VK_ESCAPE },
    { XKB_KEY_BackSpace, VK_BACK },
    { XKB_KEY_Tab, VK_TAB },
    { XKB_KEY_ISO_Left_Tab, VK_TAB },
    { XKB_KEY_space, VK_SPACE },
    { XKB_KEY_Delete, VK_DELETE },
    { XKB_KEY_KP_Delete, VK_DELETE },
    { XKB_KEY_Home, VK_HOME },
    { XKB_KEY_End, VK_END },
    { XKB_KEY_Left, VK_LEFT },
    { XKB_KEY_Up, VK_UP },
    { XKB_KEY_Right, VK_RIGHT },
    { XKB_KEY_Down, VK_DOWN },
    { XKB_KEY_F1, VK_F1 },
    { XKB_KEY_F4, VK_F4 },
    { XKB_KEY_F5, VK_F5 },
    { XKB_KEY_Shift_L, VK_SHIFT },
    { XKB_KEY_Shift_R, VK_SHIFT },
    { XKB_KEY_Control_L, VK_CONTROL },
    { XKB_KEY_Control_R, VK_CONTROL },
    { XKB_KEY_Alt_L, VK_MENU },
    { XKB_KEY_Alt_R, VK_MENU },
    { XKB_KEY_Meta_L, VK_MENU },
    { XKB_KEY_Meta_R, VK_MENU },
};

bool IsControlText(std::string_view text)
{
    // A single byte below 0x20, or DEL, is control text that is sent as the key rather than as a
    // character.
    return text.size() == 1 && (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F);
}

} // namespace

UINT VirtualKeyOf(std::uint32_t keysym)
{
    // Both cases of a letter give the upper-case key, so XKB_KEY_c and XKB_KEY_C both give 'C'.
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z)
        return static_cast<UINT>('A' + (keysym - XKB_KEY_a));
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z)
        return static_cast<UINT>('A' + (keysym - XKB_KEY_A));
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9)
        return static_cast<UINT>('0' + (keysym - XKB_KEY_0));
    for (const KeysymKey& entry : kKeys) {
        if (entry.keysym == keysym)
            return entry.key;
    }
    return 0;
}

std::vector<KeyStroke> StrokesOfPress(UINT virtualKey, std::string_view utf8Text, KeyModifiers modifiers)
{
    // The key alone is sent when the layer would make the same text from it; otherwise the text
    // itself is sent.
    bool keyOnly = modifiers.command || utf8Text.empty() || IsControlText(utf8Text)
        || TextOfKey(virtualKey, modifiers.shift) == utf8Text;
    if (keyOnly)
        return virtualKey ? std::vector<KeyStroke> { { virtualKey, 0 } } : std::vector<KeyStroke> {};
    std::vector<KeyStroke> strokes;
    for (char16_t unit : platform::ToUtf16(utf8Text, CP_UTF8)) {
        char gbk[2] = {};
        BOOL lost = FALSE;
        // Each UTF-16 unit is converted to the system code page on its own, and a unit that fails
        // or has no exact form is skipped.
        int length = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(&unit), 1, gbk, sizeof(gbk), nullptr, &lost);
        if (length <= 0 || lost)
            continue;
        WPARAM code = static_cast<unsigned char>(gbk[0]);
        if (length == 2)
            code = (code << 8) | static_cast<unsigned char>(gbk[1]);
        strokes.push_back({ VK_PACKET, code });
    }
    return strokes;
}

} // namespace platform::window::x11
