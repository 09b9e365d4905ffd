#pragma once

// The X cursors that stand for the layer's system cursors, made once from
// the server's cursor font and named (XFixes) after their glyphs, so that
// tools and tests can tell which one shows. Used by the presenter's thread
// only.

#include "platform/base/WinTypes.h"
#include "platform/window/x11/Connection.h"

#include <map>

namespace platform::window::x11 {

class PointerCursors {
public:
    explicit PointerCursors(const Connection& connection);
    ~PointerCursors();
    PointerCursors(const PointerCursors&) = delete;
    PointerCursors& operator=(const PointerCursors&) = delete;

    // The X cursor for a layer cursor; the arrow for none or an unknown one.
    xcb_cursor_t CursorFor(HCURSOR cursor);

private:
    const Connection& m_connection;
    xcb_font_t m_font = 0;
    std::map<unsigned, xcb_cursor_t> m_made;
};

} // namespace platform::window::x11
