/*
 * Keeps the helper window as owner of the CLIPBOARD selection while the layer's clipboard holds
 * text, and answers other clients' requests for that text. Update runs when the clipboard changes.
 * HandleEvent takes selection clears and requests and passes requests to Answer. Answer reads the
 * text afresh each time, writes it into the requestor's property and then sends the
 * SelectionNotify. m_owner is the shared state: a clear from another owner resets it, and requests
 * are served only while it is set.
 */
#include "platform/window/x11/ClipboardOwner.h"

#include "platform/base/CodePage.h"
#include "platform/window/dragdrop/Clipboard.h"

#include <string>
#include <vector>

namespace platform::window::x11 {

namespace {

// Room for the property request's own fields.
constexpr std::uint32_t kRequestOverhead = 64;

// Keeps only the UTF-16 units below 0x100, the Latin-1 characters, as single bytes. Other
// characters are dropped, not replaced, so a text with none of them gives an empty string.
std::string Latin1Of(const std::string& gbk)
{
    std::string latin1;
    for (char16_t unit : platform::ToUtf16(gbk)) {
        if (unit < 0x100)
            latin1.push_back(static_cast<char>(unit));
    }
    return latin1;
}

} // namespace

ClipboardOwner::ClipboardOwner(const Connection& connection, xcb_window_t helper)
    : m_connection(connection)
    , m_helper(helper)
{
}

void ClipboardOwner::Update()
{
    bool text = ClipboardText().has_value();
    // Nothing is done only when there is no text and nothing is held. With no text while still
    // owning, the owner is set to none, which gives the selection up.
    if (text == m_owner && !text)
        return;
    // Taken again for every new text, so that other programs drop what
    // they kept of the old one.
    xcb_set_selection_owner(m_connection.get(), text ? m_helper : XCB_NONE, m_connection.Get(Atom::Clipboard), XCB_CURRENT_TIME);
    m_owner = text;
}

bool ClipboardOwner::HandleEvent(const xcb_generic_event_t& event)
{
    // The 0x80 bit marks events sent by another client, and masking it lets sent events match as
    // well.
    switch (event.response_type & 0x7F) {
    case XCB_SELECTION_CLEAR: {
        const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
        if (clear.owner != m_helper || clear.selection != m_connection.Get(Atom::Clipboard))
            return false;
        // Another client took the selection, so Answer refuses requests until Update takes it
        // again.
        m_owner = false;
        return true;
    }
    case XCB_SELECTION_REQUEST: {
        const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
        if (request.owner != m_helper || request.selection != m_connection.Get(Atom::Clipboard))
            return false;
        Answer(request);
        return true;
    }
    default:
        return false;
    }
}

void ClipboardOwner::Answer(const xcb_selection_request_event_t& request)
{
    // Old clients name no property: the target is the property then.
    xcb_atom_t property = request.property ? request.property : request.target;
    xcb_atom_t utf8 = m_connection.Get(Atom::Utf8String);
    xcb_atom_t targets = m_connection.Get(Atom::Targets);
    xcb_atom_t text = m_connection.Get(Atom::Text);
    // When the selection is not held, every request is refused even if the clipboard has text.
    std::optional<std::string> held = m_owner ? ClipboardText() : std::nullopt;
    bool answered = false;
    if (held && request.target == targets) {
        std::vector<xcb_atom_t> offered { targets, utf8, text, XCB_ATOM_STRING };
        m_connection.SetProperty(request.requestor, property, XCB_ATOM_ATOM, 32, offered.data(),
            static_cast<std::uint32_t>(offered.size()));
        answered = true;
    } else if (held && (request.target == utf8 || request.target == text || request.target == XCB_ATOM_STRING)) {
        bool latin1 = request.target == XCB_ATOM_STRING;
        std::string bytes = latin1 ? Latin1Of(*held) : platform::GbkToUtf8(*held);
        // For example, with 262140 bytes allowed per request, a text of 262076 bytes is sent and
        // one of 262077 is refused.
        if (bytes.size() + kRequestOverhead <= m_connection.MaxRequestBytes()) {
            m_connection.SetProperty(request.requestor, property, latin1 ? xcb_atom_t { XCB_ATOM_STRING } : utf8, 8, bytes.data(),
                static_cast<std::uint32_t>(bytes.size()));
            answered = true;
        }
    }
    xcb_selection_notify_event_t notify {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    // A None property tells the requestor the conversion was refused, whether for an unknown
    // target or for text that is too long.
    notify.property = answered ? property : XCB_NONE;
    // An empty event mask delivers the event to the client that created the requestor window.
    xcb_send_event(m_connection.get(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
}

} // namespace platform::window::x11
