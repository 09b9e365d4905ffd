#pragma once

// The desktop's default browser, as the shell's handler of addresses for a
// program: the program that $BROWSER names (its first ":"-separated entry,
// a path or a name looked up on $PATH), else xdg-open, started with the
// address as its only argument, never through a shell. Programs install it
// at start (AfxWinMain); libraries leave the handler to their host.
// Thread-safe.

#include "platform/kernel/ShellExecute.h"

namespace platform {

// True when the browser program started; the address is not checked here
// (callers decide which addresses may go out).
bool OpenInDefaultBrowser(const ShellOpenRequest& request);

} // namespace platform
