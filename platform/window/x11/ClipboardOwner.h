#pragma once

// The layer's clipboard text for other X programs: the presenter owns the
// CLIPBOARD selection while the clipboard holds CF_TEXT and answers each
// request with the text as it is at that moment (UTF8_STRING, TEXT, or
// STRING for the Latin-1 part). Texts too long for one property are
// refused rather than sent in pieces. Used by the presenter's thread only.

#include "platform/window/x11/Connection.h"

namespace platform::window::x11 {

class ClipboardOwner {
public:
    // `helper` is the presenter's own unmapped window that holds the
    // selection.
    ClipboardOwner(const Connection& connection, xcb_window_t helper);
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // The clipboard changed: take the selection, or give it up.
    void Update();
    // Selection requests and losses; true when the event was one.
    bool HandleEvent(const xcb_generic_event_t& event);

private:
    void Answer(const xcb_selection_request_event_t& request);

    const Connection& m_connection;
    xcb_window_t m_helper;
    bool m_owner = false;
};

} // namespace platform::window::x11
