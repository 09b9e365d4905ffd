/*
 * Wraps one xcb connection to a display, opened by the constructor and closed by the destructor.
 * Queries send a request and block on its reply at once. Freed releases each reply, and a failed
 * request (null reply) becomes an empty, zero or none result. Actions that change server state
 * mostly end with Sync, so the server has handled them before the caller reads state back. XTEST
 * pointer moves and buttons only flush. WaitUntil and WaitForEvent poll against a steady-clock
 * deadline.
 */
#include "tests/support/x11/XClient.h"

#include "tests/support/peers/Peers.h"

#include <xcb/shape.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace testsupport {

namespace {

// Owns one reply from an xcb_*_reply call, which is malloc'd and must go to free(). The error
// argument is passed as null throughout, so a failed request shows only as a null reply, which
// tests false here.
template<typename Reply>
struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

} // namespace

XClient::XClient(const std::string& display)
{
    int screenNumber = 0;
    // xcb_connect reports the screen that the display string names; for example ":1.2" gives
    // screen 2.
    m_connection = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(m_connection))
        throw PeerError("no X server at " + display);
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Advances the setup's root iterator once per screen before the wanted one; for example,
    // screen 2 advances twice.
    for (; screenNumber > 0; --screenNumber)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    // The XFixes protocol expects a client to announce its version before other XFixes requests,
    // such as the cursor query in CursorName. The reply is only freed.
    Freed<xcb_xfixes_query_version_reply_t> version {
        xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 4, 0), nullptr)
    };
}

XClient::~XClient()
{
    xcb_disconnect(m_connection);
}

xcb_atom_t XClient::Atom(const std::string& name) const
{
    // only_if_exists is 0, so the server creates the atom when the name is new. An error yields
    // XCB_ATOM_NONE.
    Freed<xcb_intern_atom_reply_t> reply { xcb_intern_atom_reply(m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr) };
    return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
}

void XClient::Sync() const
{
    // GetInputFocus is used because it has a reply, and the server handles one connection's
    // requests in order. Once its reply arrives, every earlier request has been handled.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

std::optional<XClient::Geometry> XClient::GeometryOf(xcb_window_t window) const
{
    Freed<xcb_get_geometry_reply_t> geometry { xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr) };
    Freed<xcb_get_window_attributes_reply_t> attributes {
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr)
    };
    // Translates the window's (0, 0) to root coordinates, so the rectangle is placed on the screen
    // even for nested windows.
    Freed<xcb_translate_coordinates_reply_t> origin {
        xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr)
    };
    // All three replies are needed; if any request fails, for example because the window is gone,
    // the result is nullopt.
    if (!geometry || !attributes || !origin)
        return std::nullopt;
    Geometry result;
    // Right and bottom are exclusive: an origin of (100, 50) with a size of 300x200 gives {100,
    // 50, 400, 250}.
    result.rect = { origin->dst_x, origin->dst_y, origin->dst_x + geometry->width, origin->dst_y + geometry->height };
    // Viewable in the X sense: mapped, with every ancestor mapped too.
    result.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    result.overrideRedirect = attributes->override_redirect;
    return result;
}

std::optional<std::vector<RECT>> XClient::ShapeOf(xcb_window_t window) const
{
    Freed<xcb_shape_query_extents_reply_t> extents {
        xcb_shape_query_extents_reply(m_connection, xcb_shape_query_extents(m_connection, window), nullptr)
    };
    // An unshaped window yields nullopt, which FirstDifference treats as every pixel counting.
    if (!extents || !extents->bounding_shaped)
        return std::nullopt;
    Freed<xcb_shape_get_rectangles_reply_t> reply { xcb_shape_get_rectangles_reply(m_connection,
        xcb_shape_get_rectangles(m_connection, window, XCB_SHAPE_SK_BOUNDING), nullptr) };
    std::vector<RECT> rects;
    // A failed rectangle query yields an empty list, not nullopt. With it, FirstDifference counts
    // no pixel.
    if (!reply)
        return rects;
    const xcb_rectangle_t* list = xcb_shape_get_rectangles_rectangles(reply.reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.reply); ++i)
        rects.push_back({ list[i].x, list[i].y, list[i].x + list[i].width, list[i].y + list[i].height });
    return rects;
}

std::string XClient::TextProperty(xcb_window_t window, const std::string& name) const
{
    Freed<xcb_get_property_reply_t> reply { xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, Atom(name), XCB_ATOM_ANY, 0, 1 << 16), nullptr) };
    if (!reply)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.reply)),
        static_cast<size_t>(xcb_get_property_value_length(reply.reply)));
}

std::vector<std::string> XClient::AtomNamesProperty(xcb_window_t window, const std::string& name) const
{
    std::vector<std::string> names;
    // Treats each 32-bit value as an atom and asks the server for its name. Atoms whose name query
    // fails are skipped, so the list can be shorter than the property.
    for (std::uint32_t atom : CardinalsProperty(window, name)) {
        Freed<xcb_get_atom_name_reply_t> reply { xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr) };
        if (reply)
            names.emplace_back(xcb_get_atom_name_name(reply.reply), static_cast<size_t>(xcb_get_atom_name_name_length(reply.reply)));
    }
    return names;
}

std::vector<std::uint32_t> XClient::CardinalsProperty(xcb_window_t window, const std::string& name) const
{
    Freed<xcb_get_property_reply_t> reply { xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, Atom(name), XCB_ATOM_ANY, 0, 1 << 20), nullptr) };
    std::vector<std::uint32_t> values;
    // Only format-32 properties are read. A missing property or any other format gives an empty
    // list.
    if (!reply || reply->format != 32)
        return values;
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.reply));
    // xcb reports the value length in bytes here, so dividing by 4 gives the number of 32-bit
    // values.
    values.assign(data, data + xcb_get_property_value_length(reply.reply) / 4);
    return values;
}

void XClient::SetCardinalsProperty(xcb_window_t window, const std::string& name, const std::string& type,
    const std::vector<std::uint32_t>& values) const
{
    // Replaces any earlier value. The request is neither flushed nor synced here, so callers such
    // as Iconify follow it with Sync.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, Atom(name), Atom(type), 32,
        static_cast<std::uint32_t>(values.size()), values.data());
}

xcb_window_t XClient::Focus() const
{
    Freed<xcb_get_input_focus_reply_t> reply { xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr) };
    // Returns XCB_NONE when the request fails.
    return reply ? reply->focus : XCB_NONE;
}

std::string XClient::CursorName() const
{
    Freed<xcb_xfixes_get_cursor_image_and_name_reply_t> reply { xcb_xfixes_get_cursor_image_and_name_reply(m_connection,
        xcb_xfixes_get_cursor_image_and_name(m_connection), nullptr) };
    if (!reply)
        return {};
    return std::string(xcb_xfixes_get_cursor_image_and_name_name(reply.reply),
        static_cast<size_t>(xcb_xfixes_get_cursor_image_and_name_name_length(reply.reply)));
}

void XClient::SetRootBackground(std::uint32_t rgb) const
{
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_BACK_PIXEL, &rgb);
    // A zero width and height clear to the window's edges, so the whole root is repainted in the
    // new colour at once. Sync then makes the change visible before the caller takes a screenshot.
    xcb_clear_area(m_connection, 0, m_root, 0, 0, 0, 0);
    Sync();
}

xcb_window_t XClient::TopLevelTitled(const std::string& title) const
{
    Freed<xcb_query_tree_reply_t> tree { xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr) };
    if (!tree)
        return 0;
    xcb_window_t* children = xcb_query_tree_children(tree.reply);
    // Compares the raw property bytes with `title` exactly. It looks only at the root's direct
    // children, from the bottom of the stack upward.
    for (int i = 0; i < xcb_query_tree_children_length(tree.reply); ++i) {
        if (TextProperty(children[i], "_NET_WM_NAME") == title)
            return children[i];
    }
    return 0;
}

xcb_window_t XClient::TopLevelAt(const RECT& rect) const
{
    Freed<xcb_query_tree_reply_t> tree { xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr) };
    if (!tree)
        return 0;
    xcb_window_t* children = xcb_query_tree_children(tree.reply);
    // The root's children come back bottom to top in stacking order, so walking from the end finds
    // the topmost match first.
    for (int i = xcb_query_tree_children_length(tree.reply) - 1; i >= 0; --i) {
        std::optional<Geometry> geometry = GeometryOf(children[i]);
        const RECT& shown = geometry ? geometry->rect : RECT {};
        if (geometry && geometry->viewable && shown.left == rect.left && shown.top == rect.top && shown.right == rect.right
            && shown.bottom == rect.bottom)
            return children[i];
    }
    return 0;
}

void XClient::AskToClose(xcb_window_t window) const
{
    // An ICCCM WM_PROTOCOLS message carrying WM_DELETE_WINDOW is how a window manager asks a
    // client to close a window. With an empty event mask, the server delivers it to the window's
    // creating client.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    Sync();
}

void XClient::Iconify(xcb_window_t window) const
{
    xcb_unmap_window(m_connection, window);
    // WM_STATE 3 is ICCCM IconicState, with no icon window. Deiconify writes 1, NormalState.
    SetCardinalsProperty(window, "WM_STATE", "WM_STATE", { 3, 0 });
    Sync();
}

void XClient::Deiconify(xcb_window_t window) const
{
    xcb_map_window(m_connection, window);
    SetCardinalsProperty(window, "WM_STATE", "WM_STATE", { 1, 0 });
    Sync();
}

void XClient::MovePointer(int x, int y) const
{
    // Motion with detail 0 is absolute, in root coordinates. It is only flushed; Click syncs after
    // the whole gesture.
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<std::int16_t>(x),
        static_cast<std::int16_t>(y), 0);
    xcb_flush(m_connection);
}

void XClient::Button(int button, bool press) const
{
    // `button` goes in the detail field, with 1 the left button as Click uses it. The position is
    // taken from the pointer's current place.
    xcb_test_fake_input(m_connection, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button),
        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}

void XClient::Click(int x, int y) const
{
    MovePointer(x, y);
    Button(1, true);
    Button(1, false);
    // Syncs once after the release, so the move, press and release have all been handled when
    // Click returns.
    Sync();
}

void XClient::Key(xcb_keycode_t keycode, bool press) const
{
    xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
}

xcb_keycode_t XClient::SpareKeycode() const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    // Covers the server's whole keycode range; for example, min 8 and max 255 give 248 keycodes.
    auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    Freed<xcb_get_keyboard_mapping_reply_t> mapping { xcb_get_keyboard_mapping_reply(m_connection,
        xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr) };
    if (!mapping)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.reply);
    int perKey = mapping->keysyms_per_keycode;
    // From the top: the low keycodes are the keyboard's real keys.
    for (int key = count - 1; key >= 0; --key) {
        const xcb_keysym_t* first = keysyms + key * perKey;
        // A keycode counts as spare when every keysym in its row is 0 (NoSymbol).
        if (std::all_of(first, first + perKey, [](xcb_keysym_t keysym) { return keysym == 0; }))
            return static_cast<xcb_keycode_t>(setup->min_keycode + key);
    }
    return 0;
}

void XClient::MapKey(xcb_keycode_t keycode, std::uint32_t keysym) const
{
    // Rewrites one keycode with one keysym per keycode. The server then sends MappingNotify to its
    // clients.
    xcb_change_keyboard_mapping(m_connection, 1, keycode, 1, &keysym);
    Sync();
}

bool XClient::WaitUntil(const std::function<bool()>& holds, int milliseconds) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Checks once before any sleep, so a condition that already holds returns at once. Later
    // checks come about every 10 ms until the deadline.
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool XClient::WaitForEvent(const std::function<bool(const xcb_generic_event_t&)>& wanted,
    const std::function<void()>& whileWaiting, int milliseconds) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Drains every queued event on each round, freeing each one. Events that `wanted` declines
        // are dropped, so a later wait will not see them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            bool taken = wanted(*event);
            std::free(event);
            if (taken)
                return true;
        }
        if (whileWaiting)
            whileWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace testsupport
