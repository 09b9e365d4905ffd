#include "platform/window/x11/Presenter.h"

#include "platform/base/DebugOutput.h"
#include "platform/window/core/WindowMessages.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/core/internal/QueueSources.h"
#include "platform/window/core/internal/WindowHelpers.h"
#include "platform/window/input/Input.h"
#include "platform/window/x11/ClipboardOwner.h"
#include "platform/window/x11/Connection.h"
#include "platform/window/x11/DropReceiver.h"
#include "platform/window/x11/Keyboard.h"
#include "platform/window/x11/PixelPusher.h"
#include "platform/window/x11/PointerCursors.h"
#include "platform/window/x11/TopLevelState.h"
#include "platform/window/x11/WindowMirrors.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cstdlib>
#include <vector>

namespace platform::window::x11 {

namespace {

// X's focus notification details and modes.
constexpr std::uint8_t kNotifyNormal = 0;
constexpr std::uint8_t kNotifyWhileGrabbed = 3;
constexpr std::uint8_t kDetailInferior = 2;
constexpr std::uint8_t kDetailPointer = 5;
constexpr std::uint8_t kDetailPointerRoot = 6;
constexpr std::uint8_t kDetailNone = 7;

bool CountsForFocus(std::uint8_t mode, std::uint8_t detail)
{
    return (mode == kNotifyNormal || mode == kNotifyWhileGrabbed) && detail != kDetailInferior && detail != kDetailPointer
        && detail != kDetailPointerRoot && detail != kDetailNone;
}

void Inject(const std::vector<RawInput>& inputs)
{
    for (const RawInput& input : inputs)
        InjectInput(input);
}

void InjectPointer(UINT message, std::int16_t x, std::int16_t y, WPARAM wParam = 0)
{
    RawInput input;
    input.message = message;
    input.screen = { x, y };
    input.wParam = wParam;
    InjectInput(input);
}

// Runs `task` on the thread of `window`, in its turn with that thread's input.
void RunOnWindowThread(HWND window, std::function<void()> task)
{
    RawInput input;
    input.window = window;
    input.task = std::move(task);
    InjectInput(input);
}

// A visible, enabled window `window` owns, for a click on a window that a
// modal dialog disabled.
HWND EnabledOwnedWindow(HWND window)
{
    for (HWND candidate : TopLevelWindowsBottomFirst()) {
        std::optional<TopLevelState> state = ReadTopLevelState(candidate);
        if (state && state->owner == window && state->show == ShowState::Shown) {
            if (state->enabled)
                return candidate;
            if (HWND deeper = EnabledOwnedWindow(candidate))
                return deeper;
        }
    }
    return nullptr;
}

// The user gave `window` the focus on the X side while `was` was the
// foreground window. A layer that has chosen another one since wins.
void ActivateFromManager(HWND window, HWND was)
{
    RunOnWindowThread(window, [window, was] {
        HWND target = IsWindowEnabled(window) ? window : EnabledOwnedWindow(window);
        if (!IsWindow(target) || GetForegroundWindow() != was)
            return;
        SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetForegroundWindow(target);
    });
}

// The focus went to another program while `window` was the foreground.
void DeactivateFromManager(HWND window)
{
    RunOnWindowThread(window, [window] {
        if (GetForegroundWindow() == window && GetActiveWindow() == window)
            SetActiveWindow(nullptr);
    });
}

void PlaceFromManager(HWND window, RECT rect)
{
    RunOnWindowThread(window, [window, rect] {
        SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
            SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

} // namespace

// Everything that lives on the presenter's thread.
struct Presenter::Session {
    Session(Presenter& owner, std::unique_ptr<Connection> connection)
        : x(std::move(connection))
        , mirrors(*x, [&owner] { owner.Wake(); })
        , pusher(*x)
        , keyboard(Keyboard::Create(*x))
        , cursors(*x)
    {
        helper = xcb_generate_id(x->get());
        std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(x->get(), XCB_COPY_FROM_PARENT, helper, x->Root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
            XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x->get(), x->Root(), XCB_CW_EVENT_MASK, &rootEvents);
        clipboard = std::make_unique<ClipboardOwner>(*x, helper);
        drops = std::make_unique<DropReceiver>(*x, helper, mirrors);
        FollowScreen();
    }

    ~Session()
    {
        drops.reset();
        clipboard.reset();
        xcb_destroy_window(x->get(), helper);
        xcb_flush(x->get());
    }

    // The virtual screen is the X screen, less what the window manager
    // keeps for itself.
    void FollowScreen()
    {
        const xcb_screen_t& screen = x->Screen();
        RECT work { 0, 0, screen.width_in_pixels, screen.height_in_pixels };
        if (std::optional<std::array<int, 4>> area = x->WorkArea())
            work = { (*area)[0], (*area)[1], (*area)[0] + (*area)[2], (*area)[1] + (*area)[3] };
        SetVirtualScreen(screen.width_in_pixels, screen.height_in_pixels, work);
    }

    POINT Pointer() const
    {
        POINT point {};
        GetCursorPos(&point);
        return point;
    }

    void Handle(const xcb_generic_event_t& event)
    {
        if (pusher.HandleEvent(event) || (keyboard && keyboard->HandleEvent(event)) || drops->HandleEvent(event)
            || clipboard->HandleEvent(event))
            return;
        switch (event.response_type & 0x7F) {
        case 0: {
            const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
            DebugPrintf("x11: request %u failed with error %u\n", error.major_code, error.error_code);
            break;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
            InjectPointer(WM_MOUSEMOVE, motion.root_x, motion.root_y);
            break;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto& button = reinterpret_cast<const xcb_button_press_event_t&>(event);
            bool press = (event.response_type & 0x7F) == XCB_BUTTON_PRESS;
            switch (button.detail) {
            case 1:
                InjectPointer(press ? WM_LBUTTONDOWN : WM_LBUTTONUP, button.root_x, button.root_y);
                break;
            case 3:
                InjectPointer(press ? WM_RBUTTONDOWN : WM_RBUTTONUP, button.root_x, button.root_y);
                break;
            case 4:
            case 5:
                if (press) {
                    auto delta = static_cast<short>(button.detail == 4 ? WHEEL_DELTA : -WHEEL_DELTA);
                    InjectPointer(WM_MOUSEWHEEL, button.root_x, button.root_y, MAKEWPARAM(0, static_cast<WORD>(delta)));
                }
                break;
            default:
                break;
            }
            break;
        }
        case XCB_LEAVE_NOTIFY: {
            // Off every window of ours: the layer learns where the pointer went.
            const auto& leave = reinterpret_cast<const xcb_leave_notify_event_t&>(event);
            if (leave.mode == kNotifyNormal && leave.detail != kDetailInferior)
                InjectPointer(WM_MOUSEMOVE, leave.root_x, leave.root_y);
            break;
        }
        case XCB_KEY_PRESS:
            if (keyboard)
                Inject(keyboard->Press(reinterpret_cast<const xcb_key_press_event_t&>(event).detail, Pointer()));
            break;
        case XCB_KEY_RELEASE:
            if (keyboard)
                Inject(keyboard->Release(reinterpret_cast<const xcb_key_release_event_t&>(event).detail, Pointer()));
            break;
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            // Settled once the round's requests are out (SettleFocus): the
            // events may still tell of focus changes this side asked for.
            const auto& focus = reinterpret_cast<const xcb_focus_in_event_t&>(event);
            focusMoved = focusMoved || (mirrors.WindowOf(focus.event) && CountsForFocus(focus.mode, focus.detail));
            break;
        }
        case XCB_EXPOSE: {
            const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
            mirrors.Exposed(expose.window, { expose.x, expose.y, expose.x + expose.width, expose.y + expose.height });
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (std::optional<RECT> rect = mirrors.Configured(configure))
                PlaceFromManager(mirrors.WindowOf(configure.window), *rect);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (property.window == x->Root()) {
                x->FollowRoot(property.atom);
                if (property.atom == x->Get(Atom::NetWorkarea))
                    FollowScreen();
                break;
            }
            if (property.atom != x->Get(Atom::WmState))
                break;
            HWND window = mirrors.WindowOf(property.window);
            switch (mirrors.StateChanged(property.window)) {
            case WindowMirrors::ManagerChange::Minimised:
                PostMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
                break;
            case WindowMirrors::ManagerChange::Restored:
                PostMessage(window, WM_SYSCOMMAND, SC_RESTORE, 0);
                break;
            case WindowMirrors::ManagerChange::None:
                break;
            }
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            bool close = message.type == x->Get(Atom::WmProtocols) && message.data.data32[0] == x->Get(Atom::WmDeleteWindow);
            // The manager's close button asks, as the system menu's Close does.
            if (close)
                PostMessage(mirrors.WindowOf(message.window), WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
        default:
            break;
        }
    }

    // The focus moved on the X side: where it is now, after every request
    // of this side, is what the user chose. The layer follows.
    void SettleFocus()
    {
        if (!std::exchange(focusMoved, false))
            return;
        xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(x->get(), xcb_get_input_focus(x->get()), nullptr);
        focused = focus ? focus->focus : XCB_NONE;
        HWND now = mirrors.WindowOf(focused);
        std::free(focus);
        if (now && now != foreground) {
            ActivateFromManager(now, foreground);
        } else if (!now && foreground && mirrors.XWindowOf(foreground)) {
            if (keyboard)
                Inject(keyboard->ReleaseAll(Pointer()));
            DeactivateFromManager(foreground);
        }
    }

    void ApplyCapture(HWND capture)
    {
        xcb_window_t grabWindow = capture ? mirrors.XWindowOf(TopLevelOf(capture)) : 0;
        if (grabWindow) {
            // The capture window gets the pointer also outside its windows.
            constexpr std::uint16_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                | XCB_EVENT_MASK_POINTER_MOTION;
            xcb_grab_pointer(x->get(), 1, grabWindow, events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, cursor,
                XCB_CURRENT_TIME);
            grabbed = true;
        } else if (grabbed) {
            xcb_ungrab_pointer(x->get(), XCB_CURRENT_TIME);
            grabbed = false;
        }
    }

    void ApplyCursor(HCURSOR handle)
    {
        cursor = cursors.CursorFor(handle);
        mirrors.SetCursor(cursor);
        if (grabbed)
            xcb_change_active_pointer_grab(x->get(), cursor, XCB_CURRENT_TIME,
                XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION);
    }

    // Gives the foreground window the X focus once it is shown (a window
    // is often activated before it shows), once per activation: when the
    // user has given the focus to another program since, the layer hears
    // of it only later, and must not take it back meanwhile.
    void FocusForeground()
    {
        xcb_window_t xWindow = mirrors.MappedXWindowOf(foreground);
        if (!xWindow || xWindow == focused || xWindow == given)
            return;
        focused = given = xWindow;
        if (x->WindowManagerRuns())
            x->SendClientMessage(x->Root(), xWindow, x->Get(Atom::NetActiveWindow), { 1, XCB_CURRENT_TIME, 0, 0, 0 },
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        else
            xcb_set_input_focus(x->get(), XCB_INPUT_FOCUS_POINTER_ROOT, xWindow, XCB_CURRENT_TIME);
    }

    std::unique_ptr<Connection> x;
    WindowMirrors mirrors;
    PixelPusher pusher;
    std::unique_ptr<Keyboard> keyboard;
    PointerCursors cursors;
    xcb_window_t helper = 0;
    std::unique_ptr<ClipboardOwner> clipboard;
    std::unique_ptr<DropReceiver> drops;
    xcb_cursor_t cursor = XCB_NONE;
    bool grabbed = false;
    bool focusMoved = false;
    // The layer's foreground window, as last told, the X window this side
    // last knew to have the focus, and the one it gave the focus to for the
    // foreground's activation.
    HWND foreground = nullptr;
    xcb_window_t focused = XCB_NONE;
    xcb_window_t given = XCB_NONE;
};

std::unique_ptr<Presenter> Presenter::Create(const char* displayName)
{
    std::string why;
    std::unique_ptr<Connection> connection = Connection::Open(displayName, why);
    if (!connection) {
        DebugPrintf("x11: display \"%s\": %s\n", displayName ? displayName : "", why.c_str());
        return nullptr;
    }
    const char* screen = displayName && *displayName ? displayName : std::getenv("DISPLAY");
    return std::unique_ptr<Presenter>(new Presenter(std::move(connection), screen ? screen : ""));
}

Presenter::Presenter(std::unique_ptr<Connection> connection, std::string screenName)
    : m_screenName(std::move(screenName))
    , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    m_session = std::make_unique<Session>(*this, std::move(connection));
    m_sharedMemory = m_session->x->HasShm();
    // Read before taking the lock: the window system calls in with its own
    // locks held, so this lock is always the inner one. The windows that
    // exist already are read by the thread: the display may be chosen
    // while the window system's lock is held.
    HWND foreground = GetForegroundWindow();
    HCURSOR cursor = GetCursor();
    {
        platform::LockGuard guard(m_lock);
        m_foregroundChanged = m_cursorChanged = m_clipboardChanged = true;
        m_foreground = foreground;
        m_cursor = cursor;
    }
    m_thread = std::thread([this] { Run(); });
}

Presenter::~Presenter()
{
    Shutdown();
}

void Presenter::Shutdown()
{
    {
        platform::LockGuard guard(m_lock);
        if (m_stop && !m_thread.joinable())
            return;
        m_stop = true;
    }
    Wake();
    if (m_thread.joinable())
        m_thread.join();
    m_session.reset();
}

void Presenter::Wake()
{
    std::uint64_t one = 1;
    // A full counter already wakes the thread.
    [[maybe_unused]] ssize_t written = write(m_wake.get(), &one, sizeof one);
}

void Presenter::WindowChanged(HWND window)
{
    {
        platform::LockGuard guard(m_lock);
        m_changed.insert(window);
    }
    Wake();
}

void Presenter::ForegroundChanged(HWND window)
{
    {
        platform::LockGuard guard(m_lock);
        m_foregroundChanged = true;
        m_foreground = window;
    }
    Wake();
}

void Presenter::CaptureChanged(HWND window)
{
    {
        platform::LockGuard guard(m_lock);
        m_captureChanged = true;
        m_capture = window;
    }
    Wake();
}

void Presenter::CursorChanged(HCURSOR cursor)
{
    {
        platform::LockGuard guard(m_lock);
        m_cursorChanged = true;
        m_cursor = cursor;
    }
    Wake();
}

void Presenter::ClipboardChanged()
{
    {
        platform::LockGuard guard(m_lock);
        m_clipboardChanged = true;
    }
    Wake();
}

std::uint32_t Presenter::XWindowOfForTesting(HWND window) const
{
    platform::LockGuard guard(m_lock);
    auto found = m_published.find(window);
    return found == m_published.end() ? 0 : found->second;
}

std::uint64_t Presenter::RequestFlushForTesting()
{
    std::uint64_t ticket = 0;
    {
        platform::LockGuard guard(m_lock);
        ticket = ++m_flushRequested;
    }
    Wake();
    return ticket;
}

bool Presenter::IsFlushedForTesting(std::uint64_t ticket) const
{
    platform::LockGuard guard(m_lock);
    return m_flushDone >= ticket;
}

void Presenter::Run()
{
    Session& session = *m_session;
    xcb_connection_t* connection = session.x->get();
    {
        std::vector<HWND> windows = TopLevelWindowsBottomFirst();
        platform::LockGuard guard(m_lock);
        m_changed.insert(windows.begin(), windows.end());
    }
    // A flush ticket waits for one round trip and the work after it.
    std::uint64_t flushAfterRoundTrip = 0;
    bool more = true;
    for (;;) {
        // Waiting for a reply reads the events that came before it into
        // xcb's queue, where the descriptor no longer shows them.
        xcb_generic_event_t* queued = more ? nullptr : xcb_poll_for_queued_event(connection);
        pollfd fds[] = { { xcb_get_file_descriptor(connection), POLLIN, 0 }, { m_wake.get(), POLLIN, 0 } };
        bool waited = !more && !queued;
        if (waited)
            poll(fds, 2, -1);
        if (queued) {
            session.Handle(*queued);
            std::free(queued);
        }
        // Events first: the window's thread waits for its input. One read
        // of the socket takes what has come; what comes later shows on the
        // descriptor, so reading on until the socket is empty would cost a
        // failed read per event.
        for (xcb_generic_event_t* event = xcb_poll_for_event(connection); event; event = xcb_poll_for_queued_event(connection)) {
            session.Handle(*event);
            std::free(event);
        }
        // Drained before the changes are read (a wake for a later change
        // must stay), and only when one came or the wait was skipped: an
        // empty counter costs a failed read too.
        if (!waited || (fds[1].revents & POLLIN)) {
            std::uint64_t drained = 0;
            [[maybe_unused]] ssize_t ignored = read(m_wake.get(), &drained, sizeof drained);
        }
        if (xcb_connection_has_error(connection)) {
            DebugPrintf("x11: the connection to the X server broke; nothing is shown from now on\n");
            return;
        }

        std::set<HWND> changed;
        std::optional<HWND> foreground;
        std::optional<HWND> capture;
        std::optional<HCURSOR> cursor;
        bool clipboard = false;
        std::uint64_t flushWanted = 0;
        {
            platform::LockGuard guard(m_lock);
            if (m_stop)
                return;
            changed.swap(m_changed);
            if (std::exchange(m_foregroundChanged, false))
                foreground = m_foreground;
            if (std::exchange(m_captureChanged, false))
                capture = m_capture;
            if (std::exchange(m_cursorChanged, false))
                cursor = m_cursor;
            clipboard = std::exchange(m_clipboardChanged, false);
            flushWanted = m_flushRequested;
        }
        std::set<HWND> tops;
        for (HWND window : changed) {
            HWND top = TopLevelOf(window);
            tops.insert(top ? top : window);
        }
        for (HWND window : tops)
            session.mirrors.Sync(window);
        if (!tops.empty()) {
            session.mirrors.SyncStacking();
            platform::LockGuard guard(m_lock);
            for (HWND window : tops) {
                if (xcb_window_t xWindow = session.mirrors.XWindowOf(window))
                    m_published[window] = xWindow;
                else
                    m_published.erase(window);
            }
        }
        if (cursor)
            session.ApplyCursor(*cursor);
        if (capture)
            session.ApplyCapture(*capture);
        if (foreground) {
            session.foreground = *foreground;
            session.given = XCB_NONE;
        }
        session.FocusForeground();
        if (clipboard)
            session.clipboard->Update();
        bool sent = session.pusher.Push(session.mirrors.Targets());
        xcb_flush(connection);
        session.SettleFocus();

        // Idle: nothing changed or sent this round and no batch in flight.
        // A batch in flight ends with an event, which wakes the wait.
        bool idle = !sent && !session.pusher.Busy() && tops.empty();
        more = !idle && !session.pusher.Busy();
        if (!idle)
            continue;
        if (flushAfterRoundTrip) {
            platform::LockGuard guard(m_lock);
            m_flushDone = std::max(m_flushDone, flushAfterRoundTrip);
            flushAfterRoundTrip = 0;
        }
        bool flushDue = false;
        {
            platform::LockGuard guard(m_lock);
            flushDue = flushWanted > m_flushDone;
        }
        if (flushDue) {
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            flushAfterRoundTrip = flushWanted;
            more = true;
        }
    }
}

} // namespace platform::window::x11
