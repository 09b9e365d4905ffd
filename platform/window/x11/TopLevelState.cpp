/*
 * Reads what the presenter mirrors of one top-level window from its window record in a single
 * call, and lists or resolves top-level windows, each while holding the window system's lock, so
 * every read is one consistent snapshot. RoleOf turns class and style bits into the role the
 * window manager is told. operator== lets a caller skip all work when nothing has changed.
 */
#include "platform/window/x11/TopLevelState.h"

#include "platform/gfx/GdiHandleTable.h"
#include "platform/window/core/internal/WindowHelpers.h"

#include <algorithm>

namespace platform::window::x11 {

namespace {

constexpr const char* kDialogClass = "#32770";

// Dialogs are windows of their own, framed or not. Menus and tooltips mark
// their classes with CS_SAVEBITS, the platform's sign of a short-lived
// popup; an owned popup without any frame (a tip) is one too.
WindowRole RoleOf(const WindowRecord& record)
{
    // The dialog class is checked first, so a dialog stays Normal even when its class has
    // CS_SAVEBITS or it is an owned popup without a frame.
    if (record.windowClass->name == kDialogClass)
        return WindowRole::Normal;
    // Any one of caption, thick frame or system menu counts as a frame; an owned WS_POPUP with
    // only WS_BORDER, for example, is frameless and so becomes a Popup.
    bool framed = record.style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU);
    bool ownedFrameless = record.owner && (record.style & WS_POPUP) && !framed;
    return (record.windowClass->info.style & CS_SAVEBITS) || ownedFrameless ? WindowRole::Popup : WindowRole::Normal;
}

} // namespace

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Every mirrored field is compared, the shape region and z-order included, so a change in any one
// of them makes the caller apply the state again.
bool TopLevelState::operator==(const TopLevelState& other) const
{
    return window == other.window && show == other.show && SameRect(rect, other.rect) && enabled == other.enabled
        && topmost == other.topmost && toolWindow == other.toolWindow && role == other.role && owner == other.owner
        && title == other.title && smallIcon == other.smallIcon && bigIcon == other.bigIcon && shape == other.shape
        && zOrder == other.zOrder;
}

std::optional<TopLevelState> ReadTopLevelState(HWND window)
{
    return WithWindowRecord(window, std::optional<TopLevelState>(), [window](WindowRecord& record) -> std::optional<TopLevelState> {
        // A window with a parent is a child, drawn inside its top-level window, and is not
        // mirrored on its own.
        if (record.parent)
            return std::nullopt;
        TopLevelState state;
        state.window = window;
        // Without WS_VISIBLE the default Hidden stays, whatever WS_MINIMIZE says.
        if (record.style & WS_VISIBLE)
            state.show = (record.style & WS_MINIMIZE) ? ShowState::Minimised : ShowState::Shown;
        state.rect = record.rect;
        state.enabled = !(record.style & WS_DISABLED);
        state.topmost = record.exStyle & WS_EX_TOPMOST;
        state.toolWindow = record.exStyle & WS_EX_TOOLWINDOW;
        state.role = RoleOf(record);
        state.owner = record.owner;
        state.title = record.text;
        state.smallIcon = record.icons[0];
        state.bigIcon = record.icons[1];
        gfx::Region shape;
        // A region that fails to copy is treated like no region, so the whole rectangle shows.
        if (record.windowRegion && gfx::CopyRegion(record.windowRegion, shape))
            state.shape = std::move(shape);
        state.zOrder = record.zOrder;
        return state;
    });
}

std::vector<HWND> TopLevelWindowsBottomFirst()
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    // These are the siblings under the null parent, which are the top-level windows; the list is
    // reversed so the bottom window comes first.
    std::vector<HWND> windows = SiblingsInZOrderLocked(system, nullptr);
    std::reverse(windows.begin(), windows.end());
    return windows;
}

HWND TopLevelOf(HWND window)
{
    WindowSystem& system = WindowSystem::Get();
    // The lock is held across the lookup so the parent chain cannot change while it is being
    // walked.
    platform::LockGuard guard(WindowSystemLock());
    return TopLevelOfLocked(system, window);
}

} // namespace platform::window::x11
