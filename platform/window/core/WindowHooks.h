#pragma once

// Hooks between the window system and the framework classes
// (platform/framework); nothing outside the platform layer uses them.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace platform::window {

// Runs `hook` with the next window this thread creates, right after its
// handle exists and before its first message, so that the framework can
// bind its C++ object and procedure in time. Returns the previous hook.
std::function<void(HWND)> SetCreationHook(std::function<void(HWND)> hook);

// The framework object bound to `window` (safe on any thread), and binding.
void* BoundObject(HWND window);
void BindObject(HWND window, void* object);

// The children of `window` in creation order (dialog tab and group order).
std::vector<HWND> ChildrenInCreationOrder(HWND window);

// Sends waiting to be served by the thread that owns `window`.
size_t PendingSendsForTesting(HWND window);

} // namespace platform::window
