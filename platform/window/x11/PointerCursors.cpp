/*
 * Maps the layer's system cursors to glyph cursors from the server's cursor font, making each X
 * cursor once and keeping it until destruction. CursorFor looks the handle's system id up in
 * kGlyphs, creates the cursor on first use and, when XFixes is present, names it after its glyph.
 */
#include "platform/window/x11/PointerCursors.h"

#include "platform/window/input/Input.h"

#include <xcb/xfixes.h>

#include <cstring>

namespace platform::window::x11 {

namespace {

struct Glyph {
    WORD systemId;
    unsigned glyph;
    const char* name;
};

// Glyph numbers of the standard X cursor font.
constexpr Glyph kGlyphs[] = {
    { 32512, 68, "left_ptr" },
    { 32513, 152, "xterm" },
    { 32514, 150, "watch" },
    { 32642, 14, "bottom_right_corner" },
    { 32643, 12, "bottom_left_corner" },
    { 32644, 108, "sb_h_double_arrow" },
    { 32645, 116, "sb_v_double_arrow" },
    { 32649, 60, "hand2" },
};

const Glyph& GlyphOf(HCURSOR cursor)
{
    WORD id = SystemCursorId(cursor);
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.systemId == id)
            return glyph;
    }
    // An unmatched id, including a null cursor, falls back to the first entry.
    return kGlyphs[0];
}

} // namespace

PointerCursors::PointerCursors(const Connection& connection)
    : m_connection(connection)
{
    m_font = xcb_generate_id(connection.get());
    // The font stays open for the object's lifetime, since every cursor is created from it.
    xcb_open_font(connection.get(), m_font, 6, "cursor");
}

PointerCursors::~PointerCursors()
{
    for (const auto& [glyph, cursor] : m_made)
        xcb_free_cursor(m_connection.get(), cursor);
    xcb_close_font(m_connection.get(), m_font);
}

xcb_cursor_t PointerCursors::CursorFor(HCURSOR handle)
{
    const Glyph& glyph = GlyphOf(handle);
    // The cache is keyed by glyph number, so handles sharing a glyph share one X cursor.
    auto made = m_made.find(glyph.glyph);
    if (made != m_made.end())
        return made->second;
    xcb_cursor_t cursor = xcb_generate_id(m_connection.get());
    auto index = static_cast<std::uint16_t>(glyph.glyph);
    // In the cursor font each shape glyph is followed by its mask glyph, hence index + 1; the
    // foreground is black and the background white.
    xcb_create_glyph_cursor(m_connection.get(), cursor, m_font, m_font, index, static_cast<std::uint16_t>(index + 1), 0, 0, 0,
        0xFFFF, 0xFFFF, 0xFFFF);
    if (m_connection.HasXfixes())
        xcb_xfixes_set_cursor_name(m_connection.get(), cursor, static_cast<std::uint16_t>(std::strlen(glyph.name)), glyph.name);
    m_made.emplace(glyph.glyph, cursor);
    return cursor;
}

} // namespace platform::window::x11
