#pragma once

// The window channel's listening side: a thread of the process that
// answers other processes of the user about its windows (which thread owns
// one), carries out what the platform lets another process do to a window
// (show it, raise it, place it in the z-order, post to it), and serves the
// automation requests of tests (RemoteAutomation.h). Requests are served
// one at a time; each acts only on this process's own windows. Internal to
// platform/window.

namespace platform::window {

// Opens the channel of this process once; later calls do nothing. A
// channel that cannot be opened leaves the process unreachable, nothing
// more.
void OpenWindowChannel();

} // namespace platform::window
