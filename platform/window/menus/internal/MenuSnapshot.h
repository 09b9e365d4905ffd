#pragma once

// What menu tracking reads from the menu table. Internal to platform/window.

#include "platform/window/menus/Menu.h"

#include <optional>

namespace platform::window {

struct MenuSnapshot {
    std::vector<MenuItemInfo> items;
    MenuColours colours {};
};

// A copy of the menu as it is now; nothing for an invalid menu.
std::optional<MenuSnapshot> SnapshotMenu(HMENU menu);

} // namespace platform::window
