#pragma once

// The message sources a queue read consults after sends and posted
// messages: routed input, paint and timers. Internal to platform/window.

#include "platform/window/core/internal/WindowSystem.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::window {

// A window of `queue` within `filter` (null: any) that needs
// WM_PAINT, parents before children.
HWND FindWindowToPaintLocked(ThreadQueue& queue, HWND filter) REQUIRES(WindowSystemLock());

// The first due timer within `filter`; with `remove` its next
// due time moves on, so that a late timer fires once (coalesced).
std::optional<MSG> TakeDueTimerLocked(ThreadQueue& queue, HWND filter, bool remove) REQUIRES(WindowSystemLock());
// The earliest due tick of the queue's timers.
std::optional<std::uint64_t> NextTimerDueLocked(const ThreadQueue& queue) REQUIRES(WindowSystemLock());

// Turns raw input into the message it produces on this thread (hit tests,
// capture, cursor and leave messages are sent along the way). Called
// without the lock. Nothing when the input had no target.
std::optional<MSG> RouteInput(const RawInput& input);

// The bytes TranslateMessage makes WM_CHARs of, for a key-down.
std::string CharactersOfKey(UINT key, LPARAM lParam);
// What a key other than VK_PACKET types with Shift up or down (Ctrl and
// Alt aside): the layer's keyboard layout.
std::string TextOfKey(UINT key, bool shift);

// Queues raw input for the thread that should route it (the capture
// owner, else the owner of the top-level window under the point, for keys
// the active window's thread, for a task the thread of its window). False
// when no window would take it.
bool InjectInput(const RawInput& input);

// Serves every send waiting for the calling thread. Called without the lock.
void ServePendingSends();

// True when `window` is `filter` or a descendant of it (or filter is null).
bool MatchesWindowFilterLocked(HWND window, HWND filter) REQUIRES(WindowSystemLock());

} // namespace platform::window
