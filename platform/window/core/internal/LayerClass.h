#pragma once

// Window classes of the layer's own helper windows (menus, drop relays).
// Internal to platform/window.

#include "platform/base/WinTypes.h"
#include "platform/window/core/Messaging.h"

namespace platform::window {

// Registers the class with the arrow cursor unless it exists; safe on any
// thread and as often as callers like.
void RegisterLayerClass(const char* name, WNDPROC procedure, UINT style);

} // namespace platform::window
