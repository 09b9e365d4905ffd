#pragma once

// Waiting for what another process does: tests poll for its effects (a
// file, a window, its end), since nothing tells them.

#include <chrono>
#include <functional>
#include <sys/types.h>

namespace testsupport {

// Waits (polling) until `done` holds; false after `limit`.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// True once the process has ended (a zombie counts as ended).
bool ProcessEnded(pid_t process);

} // namespace testsupport
