/*
 * Opens and describes one X server connection. Open connects and picks the default screen. It
 * refuses servers whose root visual cannot take the surfaces' pixels unchanged, interns every atom
 * in one batch, and records the extensions present and the largest request size. The remaining
 * methods are thin wrappers over property and client-message requests. FollowRoot must be given
 * each root property that changes so the window-manager flag stays current.
 */
#include "platform/window/x11/Connection.h"

#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <bit>
#include <cstdlib>
#include <cstring>

namespace platform::window::x11 {

namespace {

// Indexed by Atom, so the order must match the enum's; the assert below checks only the count.
constexpr const char* kAtomNames[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_STATE",
    "WM_CHANGE_STATE",
    "UTF8_STRING",
    "_NET_WM_NAME",
    "_NET_WM_ICON",
    "_NET_WM_PID",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_MOTIF_WM_HINTS",
    "_NET_ACTIVE_WINDOW",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WORKAREA",
    "CLIPBOARD",
    "TARGETS",
    "TEXT",
    "XdndAware",
    "XdndEnter",
    "XdndPosition",
    "XdndStatus",
    "XdndLeave",
    "XdndDrop",
    "XdndFinished",
    "XdndSelection",
    "XdndTypeList",
    "XdndActionCopy",
    "text/uri-list",
    "_TRAVIK_TRANSFER",
};
static_assert(std::size(kAtomNames) == static_cast<size_t>(Atom::Count));

// The root visual, when its pixels are the surfaces' own: 32-bit words
// holding 0x00RRGGBB in the host's byte order.
bool SendsSurfacesAsTheyAre(xcb_connection_t* connection, const xcb_screen_t& screen)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    bool hostLittle = std::endian::native == std::endian::little;
    // The server's image byte order must match the host's, or every word would need swapping.
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostLittle)
        return false;
    if (screen.root_depth != 24)
        return false;
    bool thirtyTwoBits = false;
    // The last listed format for depth 24 decides, and a depth-24 screen that packs pixels into 24
    // bits is refused.
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == 24)
            thirtyTwoBits = formats.data->bits_per_pixel == 32;
    }
    if (!thirtyTwoBits)
        return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& visual = *visuals.data;
            if (visual.visual_id != screen.root_visual)
                continue;
            // Only the root visual counts; TrueColor with these masks means each 32-bit pixel is
            // 0x00RRGGBB.
            return visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.red_mask == 0xFF0000
                && visual.green_mask == 0x00FF00 && visual.blue_mask == 0x0000FF;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<Connection> Connection::Open(const char* displayName, std::string& why)
{
    int screenNumber = 0;
    xcb_connection_t* raw = xcb_connect(displayName, &screenNumber);
    // The wrapper is made before the error check so its destructor disconnects a failed connection
    // too, since xcb_connect returns a connection object even on error.
    std::unique_ptr<Connection> connection(new Connection);
    connection->m_connection = raw;
    if (xcb_connection_has_error(raw)) {
        why = "cannot connect";
        return nullptr;
    }
    // screenNumber counts down to the default screen's index. For screen 1 the second root is
    // taken, and every later root sees a negative count.
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(raw)); screens.rem; xcb_screen_next(&screens)) {
        if (screenNumber-- == 0)
            connection->m_screen = screens.data;
    }
    if (!connection->m_screen || !SendsSurfacesAsTheyAre(raw, *connection->m_screen)) {
        why = "no 24-bit true-colour screen with 32-bit pixels";
        return nullptr;
    }

    // Every intern request is sent before any reply is awaited, so all the atoms cost one round
    // trip rather than one each.
    xcb_intern_atom_cookie_t cookies[std::size(kAtomNames)];
    for (size_t i = 0; i < std::size(kAtomNames); ++i)
        cookies[i] = xcb_intern_atom(raw, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
    for (size_t i = 0; i < std::size(kAtomNames); ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(raw, cookies[i], nullptr);
        // An atom whose request failed is left as None rather than failing Open.
        connection->m_atoms[i] = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
        std::free(reply);
    }

    if (const xcb_query_extension_reply_t* shm = xcb_get_extension_data(raw, &xcb_shm_id); shm && shm->present) {
        connection->m_hasShm = true;
        // Kept so that the SHM extension's events can be recognised by their number.
        connection->m_shmFirstEvent = shm->first_event;
    }
    if (const xcb_query_extension_reply_t* shape = xcb_get_extension_data(raw, &xcb_shape_id); shape && shape->present)
        connection->m_hasShape = true;
    if (const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(raw, &xcb_xfixes_id); fixes && fixes->present) {
        // XFixes must have its version queried before other requests, and it counts as present
        // only when that query answers.
        xcb_xfixes_query_version_reply_t* version
            = xcb_xfixes_query_version_reply(raw, xcb_xfixes_query_version(raw, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr);
        connection->m_hasXfixes = version != nullptr;
        std::free(version);
    }
    // The server gives the limit in 4-byte units; for example, 65535 units give 262140 bytes.
    connection->m_maxRequestBytes = xcb_get_maximum_request_length(raw) * 4;
    // Sets the window-manager flag at the start, exactly as a change of the check property would.
    connection->FollowRoot(connection->Get(Atom::NetSupportingWmCheck));
    return connection;
}

Connection::~Connection()
{
    xcb_disconnect(m_connection);
}

void Connection::FollowRoot(xcb_atom_t property)
{
    // Other root properties have no bearing on the window manager.
    if (property != Get(Atom::NetSupportingWmCheck))
        return;
    std::optional<std::vector<std::uint8_t>> check = GetProperty(Root(), property, XCB_ATOM_WINDOW, 4);
    // A window manager counts as running when the root names a check window, which is exactly one
    // 32-bit window ID.
    m_windowManager = check && check->size() == 4;
}

std::optional<std::array<int, 4>> Connection::WorkArea() const
{
    // _NET_WORKAREA may hold one rectangle per desktop. Only the first 16 bytes are read: x, y,
    // width and height of the first desktop.
    std::optional<std::vector<std::uint8_t>> area = GetProperty(Root(), Get(Atom::NetWorkarea), XCB_ATOM_CARDINAL, 16);
    if (!area || area->size() < 16)
        return std::nullopt;
    std::array<std::uint32_t, 4> values {};
    // Format-32 values arrive in the client's byte order, so they can be copied as they are.
    std::memcpy(values.data(), area->data(), 16);
    return std::array<int, 4> { static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
        static_cast<int>(values[3]) };
}

void Connection::SetProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
    const void* data, std::uint32_t count) const
{
    // REPLACE drops any old value; count is in items of `format` bits, not in bytes.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, property, type, format, count, data);
}

void Connection::SetAtoms(xcb_window_t window, Atom property, const std::vector<xcb_atom_t>& atoms) const
{
    SetProperty(window, Get(property), XCB_ATOM_ATOM, 32, atoms.data(), static_cast<std::uint32_t>(atoms.size()));
}

void Connection::SetText(xcb_window_t window, xcb_atom_t property, std::string_view utf8) const
{
    SetProperty(window, property, Get(Atom::Utf8String), 8, utf8.data(), static_cast<std::uint32_t>(utf8.size()));
}

void Connection::DeleteProperty(xcb_window_t window, xcb_atom_t property) const
{
    xcb_delete_property(m_connection, window, property);
}

std::optional<std::vector<std::uint8_t>> Connection::GetProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
    std::uint32_t maxBytes) const
{
    // The length is requested in 4-byte units, rounded up: maxBytes 16 asks for 4 units and
    // maxBytes 5 for 2, and the value is then cut to maxBytes. Delete is 0, so reading leaves the
    // property in place.
    xcb_get_property_cookie_t cookie = xcb_get_property(m_connection, 0, window, property, type, 0, (maxBytes + 3) / 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> value;
    // Type None means the property is absent. On a type mismatch the server sends no value, and
    // none is returned here.
    if (reply->type != XCB_ATOM_NONE && (type == XCB_ATOM_ANY || reply->type == type)) {
        const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
        size_t length = std::min<size_t>(static_cast<size_t>(xcb_get_property_value_length(reply)), maxBytes);
        value.emplace(bytes, bytes + length);
    }
    std::free(reply);
    return value;
}

void Connection::SendClientMessage(xcb_window_t to, xcb_window_t about, xcb_atom_t type,
    const std::array<std::uint32_t, 5>& data, std::uint32_t eventMask) const
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = about;
    event.type = type;
    // All five 32-bit words are copied, and format 32 tells the receiver to read them as such.
    std::memcpy(event.data.data32, data.data(), sizeof(event.data.data32));
    // propagate is 0, so the event goes only to `to` itself, to the clients there that select
    // `eventMask`.
    xcb_send_event(m_connection, 0, to, eventMask, reinterpret_cast<const char*>(&event));
}

} // namespace platform::window::x11
