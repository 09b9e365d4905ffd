// What the presenter makes of what other programs send: key presses into
// the layer's strokes, dragged URI lists into file paths.

#include "platform/base/CodePage.h"
#include "platform/window/core/WindowMessages.h"
#include "platform/window/x11/KeyTranslation.h"
#include "platform/window/x11/UriList.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

using namespace platform::window::x11;

TEST(KeyTranslation, KeysTheLayerTypesItselfStayKeysOtherTextComesAsPackets)
{
    struct Case {
        const char* name;
        std::uint32_t keysym;
        const char* text;
        KeyModifiers modifiers;
        std::vector<KeyStroke> strokes;
    };
    // Builds the VK_PACKET stroke expected for a character, from its GBK bytes packed high byte
    // first. An ASCII character is one byte, so "!" gives 0x21. A two-byte character gives (first
    // << 8) | second.
    auto packet = [](const char* utf8) {
        std::string gbk = platform::Utf8ToGbk(utf8);
        WPARAM code = static_cast<unsigned char>(gbk[0]);
        if (gbk.size() == 2)
            code = (code << 8) | static_cast<unsigned char>(gbk[1]);
        return KeyStroke { VK_PACKET, code };
    };
    // The cases show the rules. A keysym the unmodified key types stays a key. The same keysym A
    // gives key 'A' with shift but a packet without it. Control text still gives the letter key,
    // and a character GBK cannot hold gives no stroke at all.
    const Case cases[] = {
        { "letter", XKB_KEY_a, "a", {}, { { 'A', 0 } } },
        { "shifted letter", XKB_KEY_A, "A", { .shift = true }, { { 'A', 0 } } },
        { "caps lock letter", XKB_KEY_A, "A", {}, { packet("A") } },
        { "digit", XKB_KEY_7, "7", {}, { { '7', 0 } } },
        { "shifted digit", XKB_KEY_exclam, "!", { .shift = true }, { packet("!") } },
        { "control letter", XKB_KEY_n, "\x0e", { .command = true }, { { 'N', 0 } } },
        { "enter", XKB_KEY_Return, "\r", {}, { { VK_RETURN, 0 } } },
        { "escape", XKB_KEY_Escape, "\x1b", {}, { { VK_ESCAPE, 0 } } },
        { "function key", XKB_KEY_F5, "", {}, { { VK_F5, 0 } } },
        { "shift alone", XKB_KEY_Shift_L, "", {}, { { VK_SHIFT, 0 } } },
        { "chinese", 0x1005DE5, "工", {}, { packet("工") } },
        { "not in gbk", 0x1001F600, "\xF0\x9F\x98\x80", {}, {} },
        { "unknown key without text", XKB_KEY_Pause, "", {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // VirtualKeyOf maps the keysym first. StrokesOfPress then chooses between that key and
        // packets made from the text, depending on the modifiers.
        EXPECT_EQ(StrokesOfPress(VirtualKeyOf(c.keysym), c.text, c.modifiers), c.strokes);
    }
}

TEST(UriList, FilesOfThisMachineInTheirOrder)
{
    struct Case {
        const char* name;
        const char* list;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        { "lines", "file:///a/b\r\nfile:///c\r\n", { "/a/b", "/c" } },
        { "bare line feeds and no last break", "file:///a\nfile:///b", { "/a", "/b" } },
        { "comments and blanks", "# from the shell\r\n\r\nfile:///a\r\n", { "/a" } },
        { "percent escapes", "file:///x/a%20b%E5%B7%A5", { "/x/a b工" } },
        { "local host names", "file://localhost/a\r\nfile://box/b\r\nfile://LOCALHOST/c", { "/a", "/b", "/c" } },
        { "other hosts", "file://elsewhere/a\r\nfile:///b", { "/b" } },
        { "other schemes", "http://127.0.0.1/a\r\nsmb:///b\r\nFILE:///c", { "/c" } },
        { "query and fragment", "file:///a?x=1\r\nfile:///b#top", { "/a", "/b" } },
        { "bad escapes", "file:///a%2\r\nfile:///b%zz\r\nfile:///c%", {} },
        { "escaped nul", "file:///a%00b", {} },
        { "no path", "file://\r\nfile://box", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilePathsOfUriList(c.list, "box"), c.paths);
    }
    // The third argument caps the number of paths, so three local entries give two.
    EXPECT_EQ(FilePathsOfUriList("file:///a\nfile:///b\nfile:///c", "box", 2).size(), 2u) << "the limit holds";
}
