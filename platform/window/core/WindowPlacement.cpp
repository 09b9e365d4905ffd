/*
 * Keeps window geometry in per-window records and derives screen coordinates from them: a record's
 * rect is relative to its parent's client origin, and insets from WM_NCCALCSIZE separate the
 * client area from the frame. Here SetWindowPos alone writes a record's rect and visibility bit;
 * MoveWindow, ShowWindow and BringWindowToTop build flags and call it. Records are read and
 * written under the window system's lock, but messages are sent with it released, so each step
 * after a send looks the record up again and accepts a window that died meanwhile. The virtual
 * screen sits behind its own lock and feeds GetSystemMetrics and the work area.
 */
#include "platform/window/core/WindowPlacement.h"

#include "platform/base/Lock.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/Surface.h"
#include "platform/window/core/internal/WindowHelpers.h"
#include "platform/window/display/Display.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"
#include "platform/window/remote/internal/ForeignWindows.h"

#include <algorithm>
#include <optional>
#include <utility>

using namespace platform::window;

namespace {

platform::Lock& ScreenLock()
{
    // Heap-allocated and never deleted, so the lock stays usable even in code that runs during
    // static destruction.
    static auto* lock = new platform::Lock;
    return *lock;
}

// Starts as a 1280 x 800 screen whose work area is the whole screen, until SetVirtualScreen
// replaces all three fields.
struct VirtualScreen {
    int width GUARDED_BY(ScreenLock()) = 1280;
    int height GUARDED_BY(ScreenLock()) = 800;
    RECT workArea GUARDED_BY(ScreenLock()) { 0, 0, 1280, 800 };
};

VirtualScreen& Screen()
{
    static VirtualScreen* screen = new VirtualScreen;
    return *screen;
}

// Can be negative for an inverted rectangle.
int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

void ActivateTopLevel(HWND window)
{
    // Only windows without WS_CHILD are made active; for a child this leaves activation as it was.
    if (!(GetWindowLong(window, GWL_STYLE) & WS_CHILD))
        SetActiveWindow(window);
}

} // namespace

namespace platform::window {

void SetVirtualScreen(int width, int height, RECT workArea)
{
    platform::LockGuard guard(ScreenLock());
    // Replaces width, height and work area together under the lock, so GetSystemMetrics never
    // reads a mix of old and new values.
    Screen() = { width, height, workArea };
}

void SetVirtualScreenForTesting(int width, int height, RECT workArea)
{
    SetVirtualScreen(width, height, workArea);
}

// Walks up the parents: record.rect is relative to the parent's client origin, and
// ClientOriginLocked calls back here for the parent's own screen rect. Example: a parent at screen
// (100, 50) with insets left 4 and top 23 has its client origin at (104, 73), so a child rect (10,
// 10, 110, 60) becomes (114, 83, 214, 133). A parent handle that no longer resolves leaves the
// rect unshifted.
RECT ScreenRectLocked(WindowSystem& system, const WindowRecord& record)
{
    RECT rect = record.rect;
    if (WindowRecord* parent = system.FindLocked(record.parent)) {
        POINT origin = ClientOriginLocked(system, *parent);
        rect.left += origin.x;
        rect.right += origin.x;
        rect.top += origin.y;
        rect.bottom += origin.y;
    }
    return rect;
}

POINT ClientOriginLocked(WindowSystem& system, const WindowRecord& record)
{
    RECT rect = ScreenRectLocked(system, record);
    return { rect.left + record.insets.left, rect.top + record.insets.top };
}

bool IsVisibleLocked(WindowSystem& system, const WindowRecord& record)
{
    // A parent handle that no longer resolves ends the walk as visible; only a missing WS_VISIBLE
    // on the window or on a found ancestor gives false.
    const WindowRecord* current = &record;
    while (current) {
        if (!(current->style & WS_VISIBLE))
            return false;
        current = current->parent ? system.FindLocked(current->parent) : nullptr;
    }
    return true;
}

// Two locked steps around an unlocked WM_NCCALCSIZE send, so the window procedure may call back
// into this layer. The proposed client rect starts as the whole window rect, so a handler that
// leaves it unchanged gives zero insets.
void RecalculateClientArea(HWND window)
{
    NCCALCSIZE_PARAMS params {};
    bool alive = WithWindowRecord(window, false, [&](WindowRecord& record) {
        params.rgrc[0] = params.rgrc[1] = params.rgrc[2] = record.rect;
        return true;
    });
    // A window destroyed before the send gets no message.
    if (!alive)
        return;
    SendMessage(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    // This second lookup does nothing if the window died during the send.
    WithWindowRecord(window, false, [&](WindowRecord& record) {
        const RECT& client = params.rgrc[0];
        const RECT& outer = record.rect;
        // Clamping keeps each inset at 0 or more, with left+right within the width and top+bottom
        // within the height. Example: outer (0, 0, 100, 50) and client (4, 23, 96, 46) give insets
        // 4, 23, 4, 4; a client of (-5, 0, 200, 50) gives 0, 0, 0, 0.
        record.insets.left = std::clamp(client.left - outer.left, 0, Width(outer));
        record.insets.top = std::clamp(client.top - outer.top, 0, Height(outer));
        record.insets.right = std::clamp(outer.right - client.right, 0, Width(outer) - record.insets.left);
        record.insets.bottom = std::clamp(outer.bottom - client.bottom, 0, Height(outer) - record.insets.top);
        return true;
    });
}

void ReleaseWindowRegion(HRGN region)
{
    // Null means no region and is skipped.
    if (region)
        DeleteObject(region);
}

} // namespace platform::window

namespace {

// The screen position of `window`'s client origin; empty for a dead window.
std::optional<POINT> ClientOrigin(HWND window)
{
    return WithWindowRecord(window, std::optional<POINT>(),
        [](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) -> std::optional<POINT> { return ClientOriginLocked(system, record); });
}

} // namespace

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    // False for a null rect or a dead window; on success the rect is in screen coordinates and
    // includes the frame.
    return rect && WithWindowRecord(window, false, [rect](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) {
        *rect = ScreenRectLocked(system, record);
        return true;
    });
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    return rect && WithWindowRecord(window, false, [rect](WindowRecord& record) {
        // The window size less the insets, floored at 0, so a frame larger than the window gives
        // an empty client rect.
        int width = Width(record.rect) - record.insets.left - record.insets.right;
        int height = Height(record.rect) - record.insets.top - record.insets.bottom;
        *rect = { 0, 0, std::max(width, 0), std::max(height, 0) };
        return true;
    });
}

BOOL ScreenToClient(HWND window, LPPOINT point)
{
    // A null point fails before any lookup; the shift is the client origin in screen coordinates
    // as it stands at call time.
    std::optional<POINT> origin = point ? ClientOrigin(window) : std::nullopt;
    if (!origin)
        return FALSE;
    point->x -= origin->x;
    point->y -= origin->y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    std::optional<POINT> origin = point ? ClientOrigin(window) : std::nullopt;
    if (!origin)
        return FALSE;
    point->x += origin->x;
    point->y += origin->y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    WindowSystem& system = WindowSystem::Get();
    // Both origins are read under one lock hold, so a concurrent move cannot make them disagree; a
    // non-null handle that does not resolve returns 0 and leaves the points untouched.
    platform::LockGuard guard(WindowSystemLock());
    POINT fromOrigin {};
    POINT toOrigin {};
    if (from) {
        WindowRecord* record = system.FindLocked(from);
        if (!record)
            return 0;
        fromOrigin = ClientOriginLocked(system, *record);
    }
    if (to) {
        WindowRecord* record = system.FindLocked(to);
        if (!record)
            return 0;
        toOrigin = ClientOriginLocked(system, *record);
    }
    // A null handle stands for the screen, origin (0, 0). Example: from a window whose client
    // origin is (104, 73) to null gives dx 104, dy 73.
    int dx = fromOrigin.x - toOrigin.x;
    int dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Packs dx into the low word and dy into the high word, each truncated to 16 bits; zero
    // offsets also give 0.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    // A handle unknown here goes to the process that owns it when ForeignProcessOf finds one;
    // otherwise the call fails.
    if (!IsWindow(window)) {
        const std::optional<pid_t> process = ForeignProcessOf(window);
        return process ? ForeignSetWindowPos(*process, window, insertAfter, x, y, width, height, flags) : FALSE;
    }
    WINDOWPOS pos {};
    RECT oldRect {};
    bool wasVisible = false;
    // A snapshot of rect and visibility taken before WM_WINDOWPOSCHANGING, whose handler runs
    // without the lock.
    bool alive = WithWindowRecord(window, false, [&](WindowRecord& record) {
        oldRect = record.rect;
        wasVisible = record.style & WS_VISIBLE;
        return true;
    });
    if (!alive)
        return FALSE;
    pos.hwnd = window;
    pos.hwndInsertAfter = insertAfter;
    // Ignored coordinates are filled from the current rect so the handler sees a complete
    // proposal; requested sizes below 0 become 0.
    pos.x = (flags & SWP_NOMOVE) ? oldRect.left : x;
    pos.y = (flags & SWP_NOMOVE) ? oldRect.top : y;
    pos.cx = (flags & SWP_NOSIZE) ? Width(oldRect) : std::max(width, 0);
    pos.cy = (flags & SWP_NOSIZE) ? Height(oldRect) : std::max(height, 0);
    pos.flags = flags;
    SendMessage(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The handler may rewrite any field, flags included, so the flags are read back and the sizes
    // clamped again.
    flags = pos.flags;
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);

    RECT newRect = oldRect;
    // A move keeps the old size, then a resize keeps the new top-left. Example: old (10, 10, 110,
    // 60), moved to (20, 30) with size 200 x 100, gives (20, 30, 220, 130).
    if (!(flags & SWP_NOMOVE)) {
        newRect.left = pos.x;
        newRect.top = pos.y;
        newRect.right = pos.x + Width(oldRect);
        newRect.bottom = pos.y + Height(oldRect);
    }
    if (!(flags & SWP_NOSIZE)) {
        newRect.right = newRect.left + pos.cx;
        newRect.bottom = newRect.top + pos.cy;
    }
    // Show and hide count only when they change visibility, so a repeated SWP_SHOWWINDOW neither
    // repaints nor activates.
    bool show = (flags & SWP_SHOWWINDOW) && !wasVisible;
    bool hide = (flags & SWP_HIDEWINDOW) && wasVisible;
    bool resized = Width(newRect) != Width(oldRect) || Height(newRect) != Height(oldRect);
    bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    RECT oldClient {};
    // Read before the rect changes, to tell afterwards whether the client size changed.
    GetClientRect(window, &oldClient);
    UINT classStyle = 0;
    HWND parent = nullptr;
    std::shared_ptr<platform::gfx::Surface> surface;
    {
        WindowSystem& system = WindowSystem::Get();
        platform::LockGuard guard(WindowSystemLock());
        // Looked up again because the window may have been destroyed during WM_WINDOWPOSCHANGING.
        WindowRecord* record = system.FindLocked(window);
        if (!record)
            return FALSE;
        record->rect = newRect;
        if (show)
            record->style |= WS_VISIBLE;
        if (hide)
            record->style &= ~WS_VISIBLE;
        if (!(flags & SWP_NOZORDER)) {
            // HWND_TOP is a null handle, so a null insertAfter without SWP_NOZORDER raises the
            // window; TOPMOST and NOTOPMOST also set or clear WS_EX_TOPMOST before raising.
            if (insertAfter == HWND_TOPMOST) {
                record->exStyle |= WS_EX_TOPMOST;
                record->zOrder = system.NextZOrderLocked();
            } else if (insertAfter == HWND_NOTOPMOST) {
                record->exStyle &= ~WS_EX_TOPMOST;
                record->zOrder = system.NextZOrderLocked();
            } else if (insertAfter == HWND_BOTTOM) {
                record->zOrder = 0;
            } else if (insertAfter == HWND_TOP) {
                record->zOrder = system.NextZOrderLocked();
            } else if (WindowRecord* after = system.FindLocked(insertAfter)) {
                // One less than the given window's zOrder, floored at 0; a handle that does not
                // resolve leaves the z-order unchanged.
                record->zOrder = after->zOrder > 0 ? after->zOrder - 1 : 0;
            }
        }
        classStyle = record->windowClass->info.style;
        parent = record->parent;
        // Only a top-level window has its own surface to resize.
        if (!record->parent)
            surface = record->surface;
    }
    // Outside the window system's lock: the resize waits for whoever is
    // drawing into the surface and copies its pixels, and no other thread's
    // window call should wait for that.
    if (surface)
        surface->Resize(Width(newRect), Height(newRect));
    // Insets are recomputed only when the outer size or the frame changed; a pure move keeps them.
    if (resized || (flags & SWP_FRAMECHANGED))
        RecalculateClientArea(window);
    RECT newClient {};
    GetClientRect(window, &newClient);
    bool clientResized = Width(newClient) != Width(oldClient) || Height(newClient) != Height(oldClient);

    if (!(flags & SWP_NOREDRAW)) {
        if (parent && (hide || moved || resized)) {
            // What the window covered shows its parent again.
            InvalidateRect(parent, &oldRect, TRUE);
        }
        // A full repaint for a newly shown window, a frame change, a client resize on a class with
        // CS_HREDRAW or CS_VREDRAW, or a moved child; other client resizes invalidate the new
        // client rect only.
        bool redrawAll = show || (flags & SWP_FRAMECHANGED)
            || (clientResized && (classStyle & (CS_HREDRAW | CS_VREDRAW)))
            || (parent && moved);
        if (redrawAll)
            InvalidateRect(window, nullptr, TRUE);
        else if (clientResized) {
            // The newly exposed part only.
            RECT grown = newClient;
            InvalidateRect(window, &grown, TRUE);
        }
    }
    // A hidden window stops holding focus, capture and activation.
    if (hide)
        ForgetInputState(window);

    // Reports the rect actually applied, adding SWP_NOMOVE or SWP_NOSIZE when nothing moved or no
    // size changed, so handlers can skip that work.
    WINDOWPOS changed = pos;
    changed.x = newRect.left;
    changed.y = newRect.top;
    changed.cx = Width(newRect);
    changed.cy = Height(newRect);
    changed.flags = flags;
    if (!moved)
        changed.flags |= SWP_NOMOVE;
    if (!clientResized && !resized)
        changed.flags |= SWP_NOSIZE;
    // DC views move before WM_WINDOWPOSCHANGED so that drawing done by its handlers lands at the
    // new place.
    RefreshDCs(window);
    SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
    CurrentDisplay()->WindowChanged(window);
    // Activation follows only a hidden-to-shown change without SWP_NOACTIVATE, and
    // ActivateTopLevel skips child windows.
    if (show && !(flags & SWP_NOACTIVATE))
        ActivateTopLevel(window);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    // Never changes z-order or activation; repaint false suppresses every invalidation in
    // SetWindowPos.
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {

// Starts from the work area, then lets WM_GETMINMAXINFO rewrite the position and size; the maximum
// tracking size is offered but does not bound the result.
RECT MaximisedRect(HWND window)
{
    RECT work {};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    MINMAXINFO info {};
    info.ptMaxSize = { Width(work), Height(work) };
    info.ptMaxPosition = { work.left, work.top };
    info.ptMaxTrackSize = { GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return { info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
        info.ptMaxPosition.y + info.ptMaxSize.y };
}

// Sets or clears the min/max style bits; returns the rectangle to restore
// to when leaving that state, and remembers the current one when entering.
RECT ChangeSizeState(HWND window, DWORD newState)
{
    // A dead window yields an empty rect. The restore rect is saved only on leaving the normal
    // state, so maximising and then minimising still restores to the rect from before maximising.
    return WithWindowRecord(window, RECT {}, [newState](WindowRecord& record) {
        DWORD oldState = record.style & (WS_MAXIMIZE | WS_MINIMIZE);
        if (oldState == 0 && newState != 0)
            record.restoreRect = record.rect;
        record.style = (record.style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | newState;
        return record.restoreRect;
    });
}

} // namespace

BOOL ShowWindow(HWND window, int command)
{
    if (!IsWindow(window)) {
        const std::optional<pid_t> process = ForeignProcessOf(window);
        return process ? ForeignShowWindow(*process, window, command) : FALSE;
    }
    // The window's own WS_VISIBLE bit, not its ancestors', decides the return value and whether
    // WM_SHOWWINDOW is sent.
    DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    BOOL wasVisible = (style & WS_VISIBLE) ? TRUE : FALSE;
    bool zoomed = style & WS_MAXIMIZE;
    bool iconic = style & WS_MINIMIZE;
    UINT common = SWP_NOZORDER;
    switch (command) {
    case SW_HIDE:
        // Hiding a hidden window sends nothing and returns FALSE.
        if (!wasVisible)
            return FALSE;
        SendMessage(window, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(window, nullptr, 0, 0, 0, 0, common | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        return wasVisible;
    case SW_SHOWMAXIMIZED: {
        if (!wasVisible)
            SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
        // The target is asked before the state bits change, and ChangeSizeState runs before
        // SetWindowPos moves the window, so the saved restore rect is the pre-maximise one.
        RECT target = MaximisedRect(window);
        ChangeSizeState(window, WS_MAXIMIZE);
        SetWindowPos(window, nullptr, target.left, target.top, Width(target), Height(target),
            common | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        return wasVisible;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED: {
        if (!wasVisible && command == SW_SHOWMINIMIZED)
            SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
        ChangeSizeState(window, WS_MINIMIZE);
        // SW_MINIMIZE keeps a hidden window hidden; the rect stays as it is, only the state bits
        // and frame change.
        UINT show = (command == SW_SHOWMINIMIZED || wasVisible) ? SWP_SHOWWINDOW : 0;
        SetWindowPos(window, nullptr, 0, 0, 0, 0, common | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED | SWP_NOACTIVATE | show);
        // Focus anywhere in a minimised window's tree is dropped.
        if (GetFocus() == window || IsChild(window, GetFocus()))
            SetFocus(nullptr);
        return wasVisible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (!wasVisible)
            SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
        // Leaving min or max moves back to the saved rect; a normal window is only shown.
        if (zoomed || iconic) {
            RECT target = ChangeSizeState(window, 0);
            SetWindowPos(window, nullptr, target.left, target.top, Width(target), Height(target),
                common | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        } else {
            SetWindowPos(window, nullptr, 0, 0, 0, 0, common | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        }
        return wasVisible;
    // Any other command, SW_SHOW and unknown values included, shows the window in place; SW_SHOWNA
    // and SW_SHOWNOACTIVATE skip activation.
    default: {
        if (!wasVisible)
            SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
        UINT activate = (command == SW_SHOWNA || command == SW_SHOWNOACTIVATE) ? SWP_NOACTIVATE : 0;
        SetWindowPos(window, nullptr, 0, 0, 0, 0, common | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | activate);
        return wasVisible;
    }
    }
}

BOOL IsWindowVisible(HWND window)
{
    // False for a dead window.
    return WithWindowRecord(window, false, [](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) { return IsVisibleLocked(system, record); });
}

BOOL IsIconic(HWND window)
{
    return (static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window)
{
    return (static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND window)
{
    // Raises without moving or sizing; no activation follows because nothing is newly shown.
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

int GetSystemMetrics(int index)
{
    // A presenter chosen now sets the screen to its own.
    CurrentDisplay();
    platform::LockGuard guard(ScreenLock());
    const VirtualScreen& screen = Screen();
    switch (index) {
    case SM_CXSCREEN:
        return screen.width;
    case SM_CYSCREEN:
        return screen.height;
    // These constants do not follow the virtual screen; SM_CYFULLSCREEN is the work-area height
    // less the same 19 that SM_CYCAPTION gives, 781 for the default 800-high work area.
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXFULLSCREEN:
        return Width(screen.workArea);
    case SM_CYFULLSCREEN:
        return Height(screen.workArea) - 19;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    // Any index not listed gives 0.
    default:
        return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT, LPVOID value, UINT)
{
    // Only SPI_GETWORKAREA is served; the two unnamed parameters are ignored and other actions
    // fail.
    if (action != SPI_GETWORKAREA || !value)
        return FALSE;
    CurrentDisplay();
    platform::LockGuard guard(ScreenLock());
    *static_cast<RECT*>(value) = Screen().workArea;
    return TRUE;
}

int SetWindowRgn(HWND window, HRGN region, BOOL redraw)
{
    HRGN previous = nullptr;
    // Swapped under the lock; the old handle is deleted outside it, and not when the same region
    // is set again.
    bool alive = WithWindowRecord(window, false, [&](WindowRecord& record) {
        previous = std::exchange(record.windowRegion, region);
        return true;
    });
    // For a dead window `region` is left undeleted and 0 is returned.
    if (!alive)
        return 0;
    if (previous && previous != region)
        ReleaseWindowRegion(previous);
    CurrentDisplay()->WindowChanged(window);
    if (redraw) {
        HWND parent = GetParent(window);
        // For a child, the parent's area under the window is repainted too: the screen rect is
        // mapped as two points into the parent's client coordinates.
        if (parent && (GetWindowLong(window, GWL_STYLE) & WS_CHILD)) {
            RECT rect {};
            GetWindowRect(window, &rect);
            MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&rect), 2);
            InvalidateRect(parent, &rect, TRUE);
        }
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }
    return 1;
}

int GetWindowRgn(HWND window, HRGN region)
{
    // Copied into the caller's region, so the window keeps its own; the result is CombineRgn's
    // region type.
    HRGN own = WithWindowRecord(window, HRGN {}, [](WindowRecord& record) { return record.windowRegion; });
    if (!own || !region)
        return ERROR;
    return CombineRgn(region, own, nullptr, RGN_COPY);
}
