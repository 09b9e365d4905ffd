#pragma once

// What the presenter mirrors of one top-level window, read from the window
// system in one piece (under its lock, without sending anything).

#include "platform/base/WinTypes.h"
#include "platform/gfx/Region.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::window::x11 {

enum class ShowState { Hidden, Shown, Minimised };

// How the window manager should treat the window.
enum class WindowRole {
    // A window of its own: managed, in the task bar unless a tool window.
    Normal,
    // A transient popup (menu, tip, tooltip): shown where it is, above
    // everything, never managed and never given the focus by the manager.
    Popup,
};

struct TopLevelState {
    HWND window = nullptr;
    ShowState show = ShowState::Hidden;
    RECT rect {};
    bool enabled = true;
    bool topmost = false;
    bool toolWindow = false;
    WindowRole role = WindowRole::Normal;
    HWND owner = nullptr;
    // GBK, as the window holds it.
    std::string title;
    HICON smallIcon = nullptr;
    HICON bigIcon = nullptr;
    // Window coordinates; none: the whole rectangle.
    std::optional<gfx::Region> shape;
    // Larger is nearer the top.
    std::uint64_t zOrder = 0;

    bool operator==(const TopLevelState& other) const;
};

bool SameRect(const RECT& a, const RECT& b);

// None when the window is dead or not a top-level window.
std::optional<TopLevelState> ReadTopLevelState(HWND window);
// Every top-level window, bottom of the z-order first.
std::vector<HWND> TopLevelWindowsBottomFirst();
// The top-level window `window` belongs to (itself for a top-level one);
// null for a dead window.
HWND TopLevelOf(HWND window);

} // namespace platform::window::x11
