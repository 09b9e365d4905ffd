#pragma once

// Waiting for what another process does: tests poll for its effects (a
// file, a window, its end), since nothing tells them. How long a program
// takes is no test's business here: on a loaded machine, or in a sanitizer
// build, it can take many times what it takes on an idle one. A wait gives
// up only after `kHangGuard`, which tells a program that hangs from one that
// is slow; a test that expects nothing to happen checks it after a signal
// that the program has done what comes first, never after a sleep.

#include <chrono>
#include <functional>
#include <sys/types.h>

namespace testsupport {

// How long any test waits for a program before it calls it hung.
inline constexpr std::chrono::seconds kHangGuard { 60 };

// Waits (polling) until `done` holds; false after `limit`.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kHangGuard);

// True once the process has ended (a zombie counts as ended).
bool ProcessEnded(pid_t process);

// True once no process of the process group `group` runs any more
// (zombies count as ended): a program led the group, and whatever it
// started has ended with it.
bool ProcessGroupEnded(pid_t group);

} // namespace testsupport
