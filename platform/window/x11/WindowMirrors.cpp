/*
 * Keeps one X window for each shown top-level window and brings it in line with the state read
 * from the window system. Sync reads a TopLevelState, creates the X window at the first showing
 * with area, and then applies only what differs from the state last applied: properties, then
 * place, then mapping. Create and Destroy keep m_mirrors (keyed by HWND) and m_byXWindow (keyed by
 * X window) in step, so X events find their window. Exposed, StateChanged and Configured carry the
 * server's exposures and the manager's iconify, restore and moves back to the caller. Targets
 * tells the pixel sender which mapped windows have surfaces.
 */
#include "platform/window/x11/WindowMirrors.h"

#include "platform/base/CodePage.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/ImageSurfaces.h"
#include "platform/window/core/internal/WindowHelpers.h"

#include <cairo.h>
#include <unistd.h>
#include <xcb/shape.h>

#include <algorithm>
#include <cstring>

namespace platform::window::x11 {

namespace {

// The events each mirror reports: exposures for repaints, structure and property changes for the
// manager's moves and WM_STATE, and focus, keys, buttons, motion and leaving for input.
constexpr std::uint32_t kEventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY
    | XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE
    | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION
    | XCB_EVENT_MASK_LEAVE_WINDOW;

// ICCCM and EWMH numbers.
constexpr std::uint32_t kNormalState = 1;
// The ICCCM WM_STATE and WM_HINTS initial_state value for an iconified window; kNormalState is its
// shown counterpart.
constexpr std::uint32_t kIconicState = 3;
// The action codes of an EWMH _NET_WM_STATE client message.
constexpr std::uint32_t kNetStateRemove = 0;
constexpr std::uint32_t kNetStateAdd = 1;
// The drag-and-drop protocol version that XdndAware advertises.
constexpr std::uint32_t kXdndVersion = 5;
// Only the notifications of this many requests are told apart from the
// window manager's own moves.
constexpr size_t kPendingPlaces = 64;

// Zero or negative for an empty or inverted rectangle, which HasArea treats as having nothing to
// show.
int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

bool HasArea(const TopLevelState& state)
{
    return Width(state.rect) > 0 && Height(state.rect) > 0;
}

// _NET_WM_ICON's layout: width, height, then straight ARGB rows.
void AppendIcon(std::vector<std::uint32_t>& out, HICON handle)
{
    // An unknown handle adds nothing, so the vector can end up with zero, one or two icons.
    std::shared_ptr<gfx::IconObject> icon = gfx::FindIcon(handle);
    if (!icon)
        return;
    const gfx::Surface& colour = *icon->colour;
    // The surface lock is held so the pixels cannot change mid-copy; cairo requires
    // cairo_surface_flush before image data is read directly.
    platform::LockGuard guard(colour.Lock());
    cairo_surface_t* pixels = colour.Cairo();
    cairo_surface_flush(pixels);
    int width = colour.Width();
    int height = colour.Height();
    const unsigned char* data = cairo_image_surface_get_data(pixels);
    // Rows are read through the stride, which can be wider than width * 4 bytes.
    size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(pixels));
    // Size first: a 16x16 icon adds 2 + 256 words.
    out.push_back(static_cast<std::uint32_t>(width));
    out.push_back(static_cast<std::uint32_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        // Cairo stores alpha premultiplied, but _NET_WM_ICON takes straight colour, so each pixel
        // is unpremultiplied.
        for (int x = 0; x < width; ++x)
            out.push_back(gfx::Unpremultiply(row[x]));
    }
}

} // namespace

// `damaged` becomes the damage listener of every mirrored surface, called when a surface has
// pixels to send.
WindowMirrors::WindowMirrors(const Connection& connection, std::function<void()> damaged)
    : m_connection(connection)
    , m_damaged(std::move(damaged))
{
}

WindowMirrors::~WindowMirrors()
{
    // Destroy erases one entry on each call, so the loop ends with every X window destroyed and
    // every surface's listener cleared.
    while (!m_mirrors.empty())
        Destroy(m_mirrors.begin()->first);
}

HWND WindowMirrors::WindowOf(xcb_window_t xWindow) const
{
    auto found = m_byXWindow.find(xWindow);
    return found == m_byXWindow.end() ? nullptr : found->second;
}

xcb_window_t WindowMirrors::XWindowOf(HWND window) const
{
    auto found = m_mirrors.find(window);
    return found == m_mirrors.end() ? 0 : found->second.xWindow;
}

xcb_window_t WindowMirrors::MappedXWindowOf(HWND window) const
{
    auto found = m_mirrors.find(window);
    // Only windows last asked to be mapped count; iconic and unmapped mirrors give 0.
    return found == m_mirrors.end() || found->second.requested != Mapping::Mapped ? 0 : found->second.xWindow;
}

std::vector<PixelPusher::Target> WindowMirrors::Targets() const
{
    std::vector<PixelPusher::Target> targets;
    for (const auto& [window, mirror] : m_mirrors) {
        // Only mapped mirrors with a surface get pixels; a window without a surface is shown but
        // never drawn from here.
        if (mirror.requested == Mapping::Mapped && mirror.surface)
            targets.push_back({ mirror.xWindow, mirror.surface });
    }
    return targets;
}

void WindowMirrors::Sync(HWND window)
{
    // The state is read first; a dead window or a child window loses its mirror.
    std::optional<TopLevelState> state = ReadTopLevelState(window);
    auto found = m_mirrors.find(window);
    if (!state) {
        if (found != m_mirrors.end())
            Destroy(window);
        return;
    }
    if (found == m_mirrors.end()) {
        // No X window is made for a hidden or empty window. Once made, it stays, unmapped when
        // hidden, until the window dies or stops being top-level.
        if (state->show == ShowState::Hidden || !HasArea(*state))
            return;
        Create(*state);
        found = m_mirrors.find(window);
    }
    Mirror& mirror = found->second;
    // The whole state is compared with the one last applied, so a repeated Sync sends no requests.
    if (mirror.applied == state)
        return;
    // Properties and hints come before the show state, so a window that is about to be mapped
    // already carries them when the manager first sees it.
    ApplyProperties(mirror, *state);
    ApplyPlace(mirror, *state);
    ApplyShowState(mirror, *state);
    // applied is set last because the Apply steps read the previous state through it and send only
    // what changed.
    mirror.applied = std::move(state);
}

WindowMirrors::Mirror& WindowMirrors::Create(const TopLevelState& state)
{
    xcb_connection_t* connection = m_connection.get();
    Mirror mirror;
    mirror.xWindow = xcb_generate_id(connection);
    // Popups are override-redirect, so the manager neither frames nor focuses them.
    mirror.overrideRedirect = state.role == WindowRole::Popup;
    // No background: the window's own pixels arrive right after the map,
    // and clearing first would flash.
    std::uint32_t values[] = { XCB_BACK_PIXMAP_NONE, XCB_GRAVITY_NORTH_WEST, mirror.overrideRedirect ? 1u : 0u, kEventMask,
        m_cursor };
    // The values above must follow the bit order of these CW flags: back pixmap, bit gravity,
    // override redirect, event mask, cursor.
    std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BIT_GRAVITY | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_CURSOR;
    // Width and height are clamped to 1 because X rejects a zero size; the coordinates are
    // narrowed to 16 bits.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, mirror.xWindow, m_connection.Root(),
        static_cast<std::int16_t>(state.rect.left), static_cast<std::int16_t>(state.rect.top),
        static_cast<std::uint16_t>(std::max(1, Width(state.rect))), static_cast<std::uint16_t>(std::max(1, Height(state.rect))),
        0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_connection.Screen().root_visual, mask, values);

    xcb_window_t xWindow = mirror.xWindow;
    // WM_CLASS holds the instance name and then the class name, each ending in NUL; sizeof keeps
    // the final NUL.
    constexpr char kClass[] = "travik\0Travik";
    m_connection.SetProperty(xWindow, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, kClass, sizeof(kClass));
    // Listing WM_DELETE_WINDOW makes the manager send a close message instead of cutting the
    // connection.
    xcb_atom_t protocols[] = { m_connection.Get(Atom::WmDeleteWindow) };
    m_connection.SetProperty(xWindow, m_connection.Get(Atom::WmProtocols), XCB_ATOM_ATOM, 32, protocols, 1);
    // The windows draw their own frames.
    std::uint32_t motif[5] = { 2, 0, 0, 0, 0 };
    // Flags value 2 selects the decorations field, which is set to 0: no decorations.
    m_connection.SetProperty(xWindow, m_connection.Get(Atom::MotifWmHints), m_connection.Get(Atom::MotifWmHints), 32, motif, 5);
    // The first match wins: popup menu for popups, utility for tool windows, dialog for owned
    // windows, and normal otherwise.
    xcb_atom_t type = m_connection.Get(mirror.overrideRedirect ? Atom::NetWmWindowTypePopupMenu
            : state.toolWindow                                  ? Atom::NetWmWindowTypeUtility
            : state.owner                                       ? Atom::NetWmWindowTypeDialog
                                                                : Atom::NetWmWindowTypeNormal);
    m_connection.SetAtoms(xWindow, Atom::NetWmWindowType, { type });
    std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    m_connection.SetProperty(xWindow, m_connection.Get(Atom::NetWmPid), XCB_ATOM_CARDINAL, 32, &pid, 1);
    std::uint32_t version = kXdndVersion;
    m_connection.SetProperty(xWindow, m_connection.Get(Atom::XdndAware), XCB_ATOM_ATOM, 32, &version, 1);
    // Input hint: the manager may give the window the keyboard; the layer
    // then decides which of its windows is active.
    std::uint32_t hints[9] = { 1 | 2, mirror.overrideRedirect ? 0u : 1u, kNormalState, 0, 0, 0, 0, 0, 0 };
    // Flags 1|2 mark the input and initial-state fields as valid; popups set input to 0 so the
    // manager does not hand them the keyboard.
    m_connection.SetProperty(xWindow, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, hints, 9);

    // Damage over the whole surface makes the first map send every pixel instead of waiting for
    // the window to paint.
    mirror.surface = SurfaceOfWindow(state.window);
    if (mirror.surface) {
        mirror.surface->SetDamageListener(m_damaged);
        platform::LockGuard guard(mirror.surface->Lock());
        mirror.surface->AddDamageLocked(gfx::Region(RECT { 0, 0, mirror.surface->Width(), mirror.surface->Height() }));
    }
    // Both maps are filled here and emptied in Destroy, which keeps WindowOf and XWindowOf inverse
    // to each other.
    m_byXWindow[xWindow] = state.window;
    return m_mirrors.emplace(state.window, std::move(mirror)).first->second;
}

void WindowMirrors::Destroy(HWND window)
{
    auto found = m_mirrors.find(window);
    if (found == m_mirrors.end())
        return;
    // The listener is cleared first, so the surface stops calling m_damaged for a window that no
    // longer has a mirror.
    if (found->second.surface)
        found->second.surface->SetDamageListener(nullptr);
    xcb_destroy_window(m_connection.get(), found->second.xWindow);
    m_byXWindow.erase(found->second.xWindow);
    m_mirrors.erase(found);
    // Removing the window from m_stacking makes the next SyncStacking compare against windows that
    // still exist.
    std::erase(m_stacking, window);
}

void WindowMirrors::ApplyProperties(Mirror& mirror, const TopLevelState& state)
{
    const std::optional<TopLevelState>& old = mirror.applied;
    xcb_connection_t* connection = m_connection.get();
    xcb_window_t xWindow = mirror.xWindow;
    // Each property is sent only on the first apply or when its field changed. The title is
    // converted from GBK and written both as _NET_WM_NAME and as the older WM_NAME.
    if (!old || old->title != state.title) {
        std::string utf8 = platform::GbkToUtf8(state.title);
        m_connection.SetText(xWindow, m_connection.Get(Atom::NetWmName), utf8);
        m_connection.SetText(xWindow, XCB_ATOM_WM_NAME, utf8);
    }
    if (!old || old->smallIcon != state.smallIcon || old->bigIcon != state.bigIcon) {
        std::vector<std::uint32_t> icons;
        AppendIcon(icons, state.smallIcon);
        AppendIcon(icons, state.bigIcon);
        if (icons.empty())
            m_connection.DeleteProperty(xWindow, m_connection.Get(Atom::NetWmIcon));
        else
            m_connection.SetProperty(xWindow, m_connection.Get(Atom::NetWmIcon), XCB_ATOM_CARDINAL, 32, icons.data(),
                static_cast<std::uint32_t>(icons.size()));
    }
    if (!old || old->owner != state.owner) {
        // An owner without a mirror gives 0, and the transient-for hint is then removed.
        xcb_window_t owner = XWindowOf(state.owner);
        if (owner)
            m_connection.SetProperty(xWindow, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, &owner, 1);
        else
            m_connection.DeleteProperty(xWindow, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    if (!old || old->topmost != state.topmost || old->toolWindow != state.toolWindow)
        SetNetState(mirror, state);
    // This runs only when the server has the SHAPE extension; the rectangles are in window
    // coordinates at offset 0,0.
    if (m_connection.HasShape() && (!old || old->shape != state.shape)) {
        if (state.shape) {
            std::vector<xcb_rectangle_t> rects;
            for (const RECT& r : state.shape->Rects())
                rects.push_back({ static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                    static_cast<std::uint16_t>(r.right - r.left), static_cast<std::uint16_t>(r.bottom - r.top) });
            xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, xWindow, 0, 0,
                static_cast<std::uint32_t>(rects.size()), rects.data());
        } else {
            // A None mask removes any bounding shape, so the whole rectangle shows again.
            xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, xWindow, 0, 0, XCB_NONE);
        }
    }
    bool popup = state.role == WindowRole::Popup;
    // While the window is mapped or iconic the old setting stays, and overrideRedirect keeps
    // describing the X window as it really is.
    if (popup != mirror.overrideRedirect && mirror.requested == Mapping::Unmapped) {
        // Only an unmapped window may change whether it is managed.
        std::uint32_t value = popup ? 1 : 0;
        xcb_change_window_attributes(connection, xWindow, XCB_CW_OVERRIDE_REDIRECT, &value);
        mirror.overrideRedirect = popup;
    }
}

void WindowMirrors::SetNetState(Mirror& mirror, const TopLevelState& state) const
{
    xcb_atom_t above = m_connection.Get(Atom::NetWmStateAbove);
    xcb_atom_t skip = m_connection.Get(Atom::NetWmStateSkipTaskbar);
    // Before mapping, with no manager running, or for an override-redirect window, the property is
    // written directly; otherwise the manager owns it and must be asked.
    bool managedNow = mirror.requested != Mapping::Unmapped && !mirror.overrideRedirect && m_connection.WindowManagerRuns();
    if (!managedNow) {
        std::vector<xcb_atom_t> atoms;
        if (state.topmost)
            atoms.push_back(above);
        if (state.toolWindow)
            atoms.push_back(skip);
        m_connection.SetAtoms(mirror.xWindow, Atom::NetWmState, atoms);
        return;
    }
    // A managed window's state belongs to the manager: ask it.
    auto ask = [&](bool on, xcb_atom_t atom) {
        // EWMH layout: action, property, no second property, and source 1 for a normal
        // application. A message goes out for both atoms, on or off, on every call.
        m_connection.SendClientMessage(m_connection.Root(), mirror.xWindow, m_connection.Get(Atom::NetWmState),
            { on ? kNetStateAdd : kNetStateRemove, atom, 0, 1, 0 },
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    };
    ask(state.topmost, above);
    ask(state.toolWindow, skip);
}

void WindowMirrors::SetNormalHints(xcb_window_t xWindow, const RECT& rect) const
{
    // Placed and sized by the program, which also does all resizing; static
    // gravity keeps the manager from shifting it by a frame.
    constexpr std::uint32_t kFlags = 1 | 2 | 4 | 8 | 16 | 32 | 512;
    // The flags mark user position and size, program position and size, minimum, maximum and
    // window gravity as set; with min = max = size the manager offers no resizing. 10 is
    // StaticGravity.
    constexpr std::uint32_t kStaticGravity = 10;
    auto width = static_cast<std::uint32_t>(std::max(1, Width(rect)));
    auto height = static_cast<std::uint32_t>(std::max(1, Height(rect)));
    // The word order is flags, x, y, width, height, min, max, then unused increments, aspects and
    // base size, with the gravity in the last word.
    std::uint32_t hints[18] = { kFlags, static_cast<std::uint32_t>(rect.left), static_cast<std::uint32_t>(rect.top), width,
        height, width, height, width, height, 0, 0, 0, 0, 0, 0, 0, 0, kStaticGravity };
    m_connection.SetProperty(xWindow, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, hints, 18);
}

void WindowMirrors::ApplyPlace(Mirror& mirror, const TopLevelState& state)
{
    if (!HasArea(state))
        return;
    // An unchanged rectangle needs nothing sent.
    bool placed = mirror.applied && SameRect(mirror.applied->rect, state.rect);
    if (placed)
        return;
    SetNormalHints(mirror.xWindow, state.rect);
    // On the first apply the window was created at this rectangle, so only the hints are needed.
    if (!mirror.applied)
        return;
    std::uint32_t values[] = { static_cast<std::uint32_t>(state.rect.left), static_cast<std::uint32_t>(state.rect.top),
        static_cast<std::uint32_t>(Width(state.rect)), static_cast<std::uint32_t>(Height(state.rect)) };
    xcb_configure_window(m_connection.get(), mirror.xWindow,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    // Each requested rectangle is remembered so Configured can tell its notification apart from
    // the manager's own moves; beyond 64 entries the oldest is forgotten.
    mirror.pendingPlaces.push_back(state.rect);
    if (mirror.pendingPlaces.size() > kPendingPlaces)
        mirror.pendingPlaces.pop_front();
}

void WindowMirrors::ApplyShowState(Mirror& mirror, const TopLevelState& state)
{
    xcb_connection_t* connection = m_connection.get();
    // A window with no area is unmapped even when it is shown.
    ShowState show = HasArea(state) ? state.show : ShowState::Hidden;
    // Whether a manager is there to iconify and withdraw this window.
    bool manager = !mirror.overrideRedirect && m_connection.WindowManagerRuns();
    switch (show) {
    case ShowState::Shown:
        if (mirror.requested != Mapping::Mapped) {
            xcb_map_window(connection, mirror.xWindow);
            // No manager stacks an override-redirect window, so the window raises itself when it
            // is mapped.
            if (mirror.overrideRedirect) {
                std::uint32_t top = XCB_STACK_MODE_ABOVE;
                xcb_configure_window(connection, mirror.xWindow, XCB_CONFIG_WINDOW_STACK_MODE, &top);
            }
            mirror.requested = Mapping::Mapped;
        }
        break;
    case ShowState::Minimised:
        if (mirror.requested == Mapping::Mapped) {
            // With a manager, WM_CHANGE_STATE set to Iconic asks it to iconify the window; without
            // one, unmapping is the only way to hide it.
            if (manager)
                m_connection.SendClientMessage(m_connection.Root(), mirror.xWindow, m_connection.Get(Atom::WmChangeState),
                    { kIconicState, 0, 0, 0, 0 }, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
            else
                xcb_unmap_window(connection, mirror.xWindow);
        } else if (mirror.requested == Mapping::Unmapped && manager) {
            // Shown minimised from the start: mapped as an icon.
            std::uint32_t hints[9] = { 1 | 2, 1, kIconicState, 0, 0, 0, 0, 0, 0 };
            // initial_state is set to Iconic before the map, so the manager starts the window as
            // an icon; with no manager, an unmapped window simply stays unmapped.
            m_connection.SetProperty(mirror.xWindow, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, hints, 9);
            xcb_map_window(connection, mirror.xWindow);
        }
        // Iconic is recorded in every case, so StateChanged can notice when the manager restores
        // the window.
        mirror.requested = Mapping::Iconic;
        break;
    case ShowState::Hidden:
        if (mirror.requested != Mapping::Unmapped) {
            xcb_unmap_window(connection, mirror.xWindow);
            if (manager) {
                // Withdrawing tells the manager, also for a window it iconified.
                xcb_unmap_notify_event_t event {};
                // ICCCM withdrawal uses a synthetic UnmapNotify sent to the root, because an
                // iconified window has no real unmap to report.
                event.response_type = XCB_UNMAP_NOTIFY;
                event.event = m_connection.Root();
                event.window = mirror.xWindow;
                xcb_send_event(connection, 0, m_connection.Root(),
                    XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, reinterpret_cast<const char*>(&event));
            }
            mirror.requested = Mapping::Unmapped;
        }
        break;
    }
}

void WindowMirrors::SyncStacking()
{
    std::vector<HWND> order;
    // Only mapped mirrors take part, in the window system's order, bottom first.
    for (HWND window : TopLevelWindowsBottomFirst()) {
        auto found = m_mirrors.find(window);
        if (found != m_mirrors.end() && found->second.requested == Mapping::Mapped)
            order.push_back(window);
    }
    // If the order matches the one last applied, no requests are sent.
    if (order == m_stacking)
        return;
    xcb_connection_t* connection = m_connection.get();
    if (m_connection.WindowManagerRuns()) {
        // Managed windows sit in the manager's frames: only raising the new
        // top one is the manager's to do.
        if (!order.empty() && (m_stacking.empty() || m_stacking.back() != order.back())) {
            // Only a change of top window raises anything; going from [A,B] to [B,A], for example,
            // raises A.
            std::uint32_t top = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(connection, m_mirrors[order.back()].xWindow, XCB_CONFIG_WINDOW_STACK_MODE, &top);
        }
    } else {
        // Without a manager, each window is placed just above the one below it: for [A,B,C], B
        // goes above A and then C above B.
        for (size_t i = 1; i < order.size(); ++i) {
            // Sibling comes before stack mode, matching the bit order of their CW flags;
            // operator[] only finds existing entries here because order holds mirrored windows
            // only.
            std::uint32_t values[] = { m_mirrors[order[i - 1]].xWindow, XCB_STACK_MODE_ABOVE };
            xcb_configure_window(connection, m_mirrors[order[i]].xWindow, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                values);
        }
    }
    m_stacking = std::move(order);
}

void WindowMirrors::SetCursor(xcb_cursor_t cursor)
{
    // The cursor is kept for windows created later and applied to every existing one.
    m_cursor = cursor;
    for (const auto& [window, mirror] : m_mirrors)
        xcb_change_window_attributes(m_connection.get(), mirror.xWindow, XCB_CW_CURSOR, &cursor);
}

void WindowMirrors::Exposed(xcb_window_t xWindow, const RECT& area)
{
    // WindowOf gives null for an X window without a mirror, so the lookup then finds nothing.
    auto found = m_mirrors.find(WindowOf(xWindow));
    if (found == m_mirrors.end() || !found->second.surface)
        return;
    platform::LockGuard guard(found->second.surface->Lock());
    // The exposed area, in window coordinates, is marked damaged so those pixels are sent again.
    found->second.surface->AddDamageLocked(gfx::Region(area));
}

WindowMirrors::ManagerChange WindowMirrors::StateChanged(xcb_window_t xWindow)
{
    auto found = m_mirrors.find(WindowOf(xWindow));
    if (found == m_mirrors.end())
        return ManagerChange::None;
    Mirror& mirror = found->second;
    std::optional<std::vector<std::uint8_t>> value
        = m_connection.GetProperty(xWindow, m_connection.Get(Atom::WmState), m_connection.Get(Atom::WmState), 8);
    // The state is the first 32-bit word of WM_STATE; read as bytes, fewer than 4 means there is
    // nothing usable.
    if (!value || value->size() < 4)
        return ManagerChange::None;
    std::uint32_t state = 0;
    std::memcpy(&state, value->data(), 4);
    // Only changes the presenter did not ask for are reported. ApplyShowState has already set
    // requested, so the WM_STATE that answers its own minimise finds Iconic and returns None.
    if (state == kIconicState && mirror.requested == Mapping::Mapped) {
        mirror.requested = Mapping::Iconic;
        return ManagerChange::Minimised;
    }
    // A restore by the manager: Iconic was requested, and the manager now shows the window
    // normally.
    if (state == kNormalState && mirror.requested == Mapping::Iconic) {
        mirror.requested = Mapping::Mapped;
        return ManagerChange::Restored;
    }
    return ManagerChange::None;
}

std::optional<RECT> WindowMirrors::Configured(const xcb_configure_notify_event_t& event)
{
    auto found = m_mirrors.find(WindowOf(event.window));
    // Before the first apply there is no rectangle to compare with.
    if (found == m_mirrors.end() || !found->second.applied)
        return std::nullopt;
    Mirror& mirror = found->second;
    RECT rect { event.x, event.y, event.x + event.width, event.y + event.height };
    // A real notification of a reparented window is relative to the frame;
    // only the manager's synthetic ones give the place on the screen.
    bool synthetic = event.response_type & 0x80;
    // With a manager running, a real notification keeps the last applied position and takes only
    // the new size.
    if (!synthetic && m_connection.WindowManagerRuns())
        rect = { mirror.applied->rect.left, mirror.applied->rect.top, mirror.applied->rect.left + event.width,
            mirror.applied->rect.top + event.height };
    auto asked = std::find_if(mirror.pendingPlaces.begin(), mirror.pendingPlaces.end(),
        [&](const RECT& pending) { return SameRect(pending, rect); });
    if (asked != mirror.pendingPlaces.end()) {
        // The match and all older requests are dropped, since these notifications answer this
        // program's own configures. With pending [R1,R2,R3] and a notification for R2, for
        // example, [R3] is left and nothing is returned.
        mirror.pendingPlaces.erase(mirror.pendingPlaces.begin(), asked + 1);
        return std::nullopt;
    }
    // If the rectangle equals the one applied, nothing changed; otherwise it is the manager's move
    // or resize, and the caller passes it on.
    if (SameRect(rect, mirror.applied->rect))
        return std::nullopt;
    return rect;
}

} // namespace platform::window::x11
