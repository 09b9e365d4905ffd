// Input routing: raw input queued for the thread that routes it, hit
// testing, the mouse and key messages it becomes, key state and mouse-leave
// tracking.

#include "platform/base/Lock.h"
#include "platform/window/input/Input.h"

#include "platform/base/AsciiCase.h"
#include "platform/base/Clock.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/window/core/internal/QueueSources.h"
#include "platform/window/core/internal/WindowHelpers.h"
#include "platform/window/core/WindowPlacement.h"

#include <array>
#include <cstdlib>
#include <utility>

using namespace platform::window;

namespace {

// Down state of every virtual key, shared by all threads and guarded by `lock`; routing writes it
// and GetKeyState, MouseKeyFlags and the Alt/Ctrl/Shift checks read it.
struct KeyState {
    platform::Lock lock;
    std::array<bool, 256> down GUARDED_BY(lock) {};
};

KeyState& Keys()
{
    // Allocated once and never deleted, so the table stays usable even while other statics are
    // being destroyed.
    static KeyState* state = new KeyState;
    return *state;
}

// Routing state of the thread that routes (always the owner thread).
struct RoutingState {
    // The last press that may start a double click: its window, message, injection tick and screen
    // point, checked by IsDoubleClick.
    HWND lastDownWindow = nullptr;
    UINT lastDownMessage = 0;
    std::uint64_t lastDownTick = 0;
    POINT lastDownPoint {};
    // The window whose client area the pointer was last routed to, or null; UpdateHover compares
    // against it to post WM_MOUSELEAVE, and TrackMouseEvent reads it to detect a pointer that has
    // already left.
    HWND hover = nullptr;
};

thread_local RoutingState t_routing;

void SetKey(UINT key, bool down)
{
    platform::LockGuard guard(Keys().lock);
    // Only the low byte indexes the table, so key 0x141 shares a slot with 0x41.
    Keys().down[key & 0xFF] = down;
}

bool KeyDown(UINT key)
{
    platform::LockGuard guard(Keys().lock);
    return Keys().down[key & 0xFF];
}

// Builds the MK_ flags of a client mouse message from the shared key table, so a button or
// modifier counts as held exactly when GetKeyState would say so.
WPARAM MouseKeyFlags()
{
    WPARAM flags = 0;
    if (KeyDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (KeyDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (KeyDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (KeyDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

// A snapshot of a window taken under the window-system lock, so the hit test can send WM_NCHITTEST
// afterwards with that lock released.
struct Candidate {
    HWND window = nullptr;
    std::vector<HWND> childrenTopFirst;
    bool inClient = false;
    bool enabled = false;
};

// Geometry only: whether the point lies in the window (its region included).
bool ContainsLocked(WindowSystem& system, const WindowRecord& record, POINT screen) REQUIRES(WindowSystemLock())
{
    // Hidden and minimized windows never contain a point, so input passes to whatever lies below
    // them.
    if (!(record.style & WS_VISIBLE) || (record.style & WS_MINIMIZE))
        return false;
    RECT rect = ScreenRectLocked(system, record);
    if (screen.x < rect.left || screen.x >= rect.right || screen.y < rect.top || screen.y >= rect.bottom)
        return false;
    if (record.windowRegion) {
        platform::gfx::Region region;
        // The region is in window-relative coordinates; when it cannot be copied, it is ignored
        // and the whole rectangle counts.
        if (platform::gfx::CopyRegion(record.windowRegion, region) && !region.Contains(screen.x - rect.left, screen.y - rect.top))
            return false;
    }
    return true;
}

std::optional<Candidate> Inspect(HWND window, POINT screen)
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    WindowRecord* record = system.FindLocked(window);
    if (!record || !ContainsLocked(system, *record, screen))
        return std::nullopt;
    Candidate candidate;
    candidate.window = window;
    candidate.enabled = !(record->style & WS_DISABLED);
    POINT origin = ClientOriginLocked(system, *record);
    RECT outer = ScreenRectLocked(system, *record);
    // The client area runs from the client origin to the outer rectangle minus the right and
    // bottom insets; children are only searched when the point lies inside it.
    candidate.inClient = screen.x >= origin.x && screen.y >= origin.y && screen.x < outer.right - record->insets.right
        && screen.y < outer.bottom - record->insets.bottom;
    candidate.childrenTopFirst = SiblingsInZOrderLocked(system, window);
    return candidate;
}

// The deepest window under the point that does not answer HTTRANSPARENT.
// Disabled children are passed over (their parent gets the input);
// a disabled top-level window is returned with `disabled` set.
HWND HitTestWindow(HWND window, POINT screen, LRESULT* hit, bool* disabled, bool topLevel)
{
    // Inspect returns with the lock already released, so the recursion and WM_NCHITTEST below run
    // without it.
    std::optional<Candidate> candidate = Inspect(window, screen);
    if (!candidate)
        return nullptr;
    if (!candidate->enabled) {
        // A disabled child yields null, so its siblings beneath it and then its parent's own
        // WM_NCHITTEST get the point.
        if (!topLevel)
            return nullptr;
        *disabled = true;
        *hit = HTCLIENT;
        return window;
    }
    if (candidate->inClient) {
        // Children are tried topmost first; one that answers HTTRANSPARENT returns null, so the
        // search falls through to the next sibling and finally to this window.
        for (HWND child : candidate->childrenTopFirst) {
            if (HWND found = HitTestWindow(child, screen, hit, disabled, false))
                return found;
        }
    }
    // The coordinates are packed as 16-bit words, so negative screen positions reach the window
    // procedure in two's complement.
    LRESULT code = SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    if (code == HTTRANSPARENT)
        return nullptr;
    *hit = code;
    return window;
}

HWND HitTestScreen(POINT screen, LRESULT* hit, bool* disabled)
{
    std::vector<HWND> tops;
    {
        WindowSystem& system = WindowSystem::Get();
        platform::LockGuard guard(WindowSystemLock());
        // Top-level windows are listed under the lock, and the lock is released before any of them
        // is hit-tested.
        tops = SiblingsInZOrderLocked(system, nullptr);
    }
    for (HWND top : tops) {
        if (HWND found = HitTestWindow(top, screen, hit, disabled, true))
            return found;
    }
    return nullptr;
}

void UpdateHover(HWND target, bool inClient)
{
    HWND previous = t_routing.hover;
    // Only a client-area hit counts as hovering, so moving onto the frame of the same window also
    // ends the hover.
    HWND now = inClient ? target : nullptr;
    if (previous == now)
        return;
    t_routing.hover = now;
    // The exchange disarms trackLeave while reading it, so one TrackMouseEvent call yields at most
    // one WM_MOUSELEAVE; a null or destroyed previous window gives false.
    bool post = WithWindowRecord(previous, false, [](WindowRecord& record) { return std::exchange(record.trackLeave, false); });
    if (post)
        PostMessage(previous, WM_MOUSELEAVE, 0, 0);
}

bool IsDoubleClick(HWND target, UINT message, POINT screen, std::uint64_t now)
{
    // Both axes must stay within the system's double-click rectangle of the previous press.
    bool sameSpot = std::abs(screen.x - t_routing.lastDownPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK)
        && std::abs(screen.y - t_routing.lastDownPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    // A double click needs the same window and the same button within GetDoubleClickTime. Example:
    // a left press at tick 1000 and another at 1400 on the same window and spot gives 400 ≤ 500,
    // so it is a double click.
    bool result = target == t_routing.lastDownWindow && message == t_routing.lastDownMessage
        && now - t_routing.lastDownTick <= GetDoubleClickTime() && sameSpot;
    if (result) {
        // After a double click the pair is consumed, so a third quick press starts a new pair
        // instead of producing another double click.
        t_routing.lastDownWindow = nullptr;
    } else {
        t_routing.lastDownWindow = target;
        t_routing.lastDownMessage = message;
        t_routing.lastDownTick = now;
        t_routing.lastDownPoint = screen;
    }
    return result;
}

UINT ClassStyleOf(HWND window)
{
    return WithWindowRecord(window, UINT { 0 }, [](WindowRecord& record) { return record.windowClass->info.style; });
}

void NotifyAncestorsOfPress(HWND target, UINT message, POINT screen)
{
    HWND child = target;
    // The walk continues only while the current window is a child without WS_EX_NOPARENTNOTIFY.
    // Each parent gets WM_PARENTNOTIFY with the press message in the low word and the point in
    // that parent's client coordinates.
    while ((GetWindowLong(child, GWL_STYLE) & WS_CHILD) && !(GetWindowLong(child, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY)) {
        HWND parent = GetParent(child);
        if (!parent)
            break;
        POINT point = screen;
        ScreenToClient(parent, &point);
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(message), 0),
            MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        child = parent;
    }
}

std::optional<MSG> RouteMouse(const RawInput& input)
{
    // With capture, the capture window takes every mouse message and `hit` stays HTCLIENT. As a
    // result, coordinates are client-relative even when the pointer is outside the window.
    HWND capture = GetCapture();
    HWND target = capture;
    LRESULT hit = HTCLIENT;
    bool disabled = false;
    if (!target)
        target = HitTestScreen(input.screen, &hit, &disabled);
    // Hover is updated before a disabled or empty hit drops the message, so moving onto a disabled
    // window still ends tracking on the previous one.
    UpdateHover(target, target && hit == HTCLIENT && !disabled);
    if (!target || disabled)
        return std::nullopt;

    UINT message = input.message;
    bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
    // WM_SETCURSOR carries the hit code in the low word and the mouse message in the high word,
    // and it is sent before the message itself is returned.
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    if (press) {
        HWND top = GetAncestor(target, GA_ROOT);
        // A press activates the target's top-level window first, so the window is active when it
        // handles the click.
        if (top && top != GetActiveWindow())
            SetActiveWindow(top);
        if (hit == HTCLIENT)
            NotifyAncestorsOfPress(target, message, input.screen);
        // Only classes with CS_DBLCLKS get double clicks: WM_LBUTTONDOWN (0x201) becomes
        // WM_LBUTTONDBLCLK (0x203), and WM_RBUTTONDOWN (0x204) becomes 0x206. Other classes clear
        // the pending press, so they never complete a pair.
        if ((ClassStyleOf(target) & CS_DBLCLKS) && IsDoubleClick(target, message, input.screen, input.tick))
            message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        else if (!(ClassStyleOf(target) & CS_DBLCLKS))
            t_routing.lastDownWindow = nullptr;
    }
    // The activation and the synchronous messages sent above may have destroyed the target, so a
    // dead target gets nothing.
    if (!IsWindow(target))
        return std::nullopt;
    MSG msg {};
    msg.hwnd = target;
    msg.time = GetTickCount();
    msg.pt = input.screen;
    if (hit != HTCLIENT && !capture) {
        // Outside the client area and without capture, the message is shifted into the non-client
        // range. For example, WM_MOUSEMOVE (0x200) becomes WM_NCMOUSEMOVE (0xA0), and
        // WM_LBUTTONDOWN becomes WM_NCLBUTTONDOWN. wParam is then the hit code and lParam the
        // screen point.
        msg.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = MAKELPARAM(static_cast<WORD>(input.screen.x), static_cast<WORD>(input.screen.y));
        return msg;
    }
    POINT client = input.screen;
    ScreenToClient(target, &client);
    msg.message = message;
    msg.wParam = MouseKeyFlags();
    msg.lParam = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
    return msg;
}

// Key state is updated before routing, so the message being built, and handlers of messages sent
// during routing, already see the new state.
void UpdateKeyState(const RawInput& input)
{
    switch (input.message) {
    case WM_LBUTTONDOWN:
        SetKey(VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
        SetKey(VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
        SetKey(VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
        SetKey(VK_RBUTTON, false);
        break;
    case WM_KEYDOWN:
        SetKey(input.key, true);
        break;
    case WM_KEYUP:
        SetKey(input.key, false);
        break;
    default:
        break;
    }
}

} // namespace

namespace platform::window {

std::optional<MSG> RouteInput(const RawInput& input)
{
    // A queued task runs on the routing thread in place of an input message and produces nothing
    // to dispatch.
    if (input.task) {
        input.task();
        return std::nullopt;
    }
    UpdateKeyState(input);
    // The pointer is where the input being read put it, as with hardware.
    if (input.message >= WM_MOUSEMOVE && input.message <= WM_MOUSEWHEEL)
        SetCursorPos(input.screen.x, input.screen.y);
    if (input.message >= WM_MOUSEMOVE && input.message <= WM_RBUTTONDBLCLK)
        return RouteMouse(input);
    MSG msg {};
    msg.time = GetTickCount();
    msg.pt = input.screen;
    // The wheel goes to the focus window and falls back to the window under the pointer. Its
    // wParam has the key flags in the low word and the delta from the raw wParam's high word in
    // the high word.
    if (input.message == WM_MOUSEWHEEL) {
        msg.hwnd = GetFocus();
        if (!msg.hwnd) {
            LRESULT hit = HTCLIENT;
            bool disabled = false;
            msg.hwnd = HitTestScreen(input.screen, &hit, &disabled);
            if (disabled)
                return std::nullopt;
        }
        msg.message = WM_MOUSEWHEEL;
        msg.wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), HIWORD(input.wParam));
        msg.lParam = MAKELPARAM(static_cast<WORD>(input.screen.x), static_cast<WORD>(input.screen.y));
        return msg.hwnd ? std::optional<MSG>(msg) : std::nullopt;
    }
    // Keys go to the focus window, else to the active window, and are dropped when there is
    // neither.
    msg.hwnd = GetFocus() ? GetFocus() : GetActiveWindow();
    if (!msg.hwnd)
        return std::nullopt;
    bool alt = KeyDown(VK_MENU);
    msg.message = input.message;
    // With Alt held, other keys become WM_SYSKEYDOWN/WM_SYSKEYUP, while Alt itself keeps its plain
    // message.
    if (alt && input.key != VK_MENU)
        msg.message = input.message == WM_KEYDOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    msg.wParam = input.key;
    // lParam follows the Win32 keystroke layout: a repeat count of 1, the raw wParam's low word in
    // the high word, bit 29 set while Alt is down, and bits 30–31 set for a key-up.
    msg.lParam = static_cast<LPARAM>(1 | (static_cast<DWORD>(input.wParam & 0xFFFF) << 16) | (alt ? 0x20000000u : 0u)
        | (input.message == WM_KEYUP ? 0xC0000000u : 0u));
    return msg;
}

std::string CharactersOfKey(UINT key, LPARAM lParam)
{
    // Ctrl or Alt combinations produce no characters.
    if (KeyDown(VK_CONTROL) || KeyDown(VK_MENU))
        return {};
    if (key == VK_PACKET) {
        // A VK_PACKET carries its character code in lParam's high word. Codes above 0xFF become
        // two bytes, high byte first (0x1234 gives 0x12 then 0x34), and zero gives an empty
        // string.
        WORD code = HIWORD(static_cast<DWORD>(lParam));
        if (code > 0xFF)
            return { static_cast<char>(code >> 8), static_cast<char>(code & 0xFF) };
        return code ? std::string(1, static_cast<char>(code)) : std::string();
    }
    return TextOfKey(key, KeyDown(VK_SHIFT));
}

std::string TextOfKey(UINT key, bool shift)
{
    // Letter keys are uppercase codes, lowered when Shift is up, so 'A' without Shift gives "a".
    // Digits give text only without Shift, so a shifted digit gives nothing.
    if (key >= 'A' && key <= 'Z')
        return std::string(1, shift ? static_cast<char>(key) : platform::AsciiLower(static_cast<char>(key)));
    if (key >= '0' && key <= '9' && !shift)
        return std::string(1, static_cast<char>(key));
    switch (key) {
    case VK_SPACE:
        return " ";
    case VK_RETURN:
        return "\r";
    case VK_BACK:
        return "\b";
    case VK_TAB:
        return "\t";
    case VK_ESCAPE:
        return "\x1b";
    default:
        return {};
    }
}

bool InjectInput(const RawInput& raw)
{
    RawInput input = raw;
    // Stamped at injection, this tick is what IsDoubleClick compares; the dispatched message's
    // time is taken later, at routing.
    input.tick = platform::Clock().TickMillis();
    WindowSystem& system = WindowSystem::Get();
    HWND foreground = GetForegroundWindow();
    platform::LockGuard guard(WindowSystemLock());
    std::shared_ptr<ThreadQueue> target;
    // The wheel is left out of mouse routing here, so, like keys, it goes to the foreground
    // window's queue.
    bool mouse = input.message >= WM_MOUSEMOVE && input.message <= WM_MOUSEWHEEL && input.message != WM_MOUSEWHEEL;
    if (input.task) {
        WindowRecord* record = system.FindLocked(input.window);
        if (!record)
            return false;
        target = record->queue;
    } else if (mouse) {
        // Any top-level window whose thread holds a capture takes the mouse input, so the
        // capturing thread sees it even when the pointer is elsewhere.
        for (auto& candidate : std::vector<HWND>(system.TopLevelLocked())) {
            WindowRecord* record = system.FindLocked(candidate);
            if (record && record->queue->capture) {
                target = record->queue;
                break;
            }
        }
        if (!target) {
            for (HWND top : SiblingsInZOrderLocked(system, nullptr)) {
                WindowRecord* record = system.FindLocked(top);
                // Without capture, the input goes to the thread of the topmost top-level window
                // containing the point by geometry alone. HTTRANSPARENT and disabled windows are
                // only resolved later, on that thread.
                if (record && ContainsLocked(system, *record, input.screen)) {
                    target = record->queue;
                    break;
                }
            }
        }
    }
    if (!target) {
        if (WindowRecord* record = system.FindLocked(foreground))
            target = record->queue;
    }
    // A queue whose thread is gone rejects the input.
    if (!target || !target->alive)
        return false;
    target->input.push_back(input);
    WindowSystem::WakeLocked(*target);
    return true;
}

// Only the calling thread's hover state is cleared, so this must run on the owner thread of
// `window`.
void ForgetHover(HWND window)
{
    if (t_routing.hover == window)
        t_routing.hover = nullptr;
}

bool MatchesWindowFilterLocked(HWND window, HWND filter)
{
    // A null filter matches every window; otherwise the window must be the filter or a descendant
    // of it.
    if (!filter)
        return true;
    WindowSystem& system = WindowSystem::Get();
    while (window) {
        if (window == filter)
            return true;
        WindowRecord* record = system.FindLocked(window);
        window = record ? record->parent : nullptr;
    }
    return false;
}

} // namespace platform::window

SHORT GetKeyState(int key)
{
    // Down is reported as 0x8000, which is negative as a SHORT; there is no toggle bit.
    return KeyDown(static_cast<UINT>(key)) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int key)
{
    return GetKeyState(key);
}

HWND WindowFromPoint(POINT point)
{
    LRESULT hit = HTCLIENT;
    bool disabled = false;
    // This sends WM_NCHITTEST to the windows under the point, and a disabled top-level window
    // hides everything beneath it.
    HWND found = HitTestScreen(point, &hit, &disabled);
    return disabled ? nullptr : found;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    // Only leave tracking exists, so a request without TME_LEAVE, such as TME_HOVER alone, fails.
    if (!track || !(track->dwFlags & TME_LEAVE))
        return FALSE;
    WindowSystem& system = WindowSystem::Get();
    bool leftAlready = false;
    {
        platform::LockGuard guard(WindowSystemLock());
        WindowRecord* record = system.FindLocked(track->hwndTrack);
        if (!record)
            return FALSE;
        if (track->dwFlags & TME_CANCEL) {
            record->trackLeave = false;
            return TRUE;
        }
        record->trackLeave = true;
        // The comparison uses the calling thread's hover state, so it is only meaningful on the
        // window's owner thread.
        leftAlready = t_routing.hover != track->hwndTrack;
    }
    if (leftAlready) {
        // The pointer is not over the window: the leave is due at once.
        WithWindowRecord(track->hwndTrack, false, [](WindowRecord& record) { return std::exchange(record.trackLeave, false); });
        PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    }
    return TRUE;
}

BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    return TrackMouseEvent(track);
}

UINT GetDoubleClickTime()
{
    // Fixed at 500 ms; IsDoubleClick compares against it.
    return 500;
}

