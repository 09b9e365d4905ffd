#pragma once

// The user's folder of named kernel objects: $TRAVIK_KERNEL_OBJECTS when set
// (tests), else $XDG_RUNTIME_DIR/travik, else /tmp/travik-<uid>. It holds
// the named events and mappings, and the window handle table and window
// channels that let processes of the user reach each other's windows.
// Thread-safe.

#include "platform/base/WinTypes.h"

#include <string>

namespace platform {

// The folder, made (mode 0700) when missing; empty, with the platform's
// error in `error`, when it cannot be made or is not a real folder owned by
// the user and closed to others (it is refused, never repaired, since
// another user could have prepared it).
std::string PreparedKernelObjectFolder(DWORD& error);

} // namespace platform
