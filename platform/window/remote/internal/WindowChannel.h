#pragma once

// The window channel's listening side: a thread of the process that
// answers other processes of the user about its windows (which thread owns
// one), carries out what the platform lets another process do to a window
// (show it, raise it, place it in the z-order, post to it), and serves the
// automation requests of tests (RemoteAutomation.h). Requests are served
// one at a time; each acts only on this process's own windows. Internal to
// platform/window.

#include "platform/base/WinTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::window {

// A request that another area of the layer answers about one of this
// process's windows (the browser control's page, for tests): the request's
// second field names the window, which the channel has checked is this
// process's own; the answer is the reply's data lines, nothing for an
// error. Called on the channel's thread.
using ChannelVerb = std::function<std::optional<std::vector<std::vector<std::string>>>(
    HWND window, const std::vector<std::string>& request)>;
// Adds a request by name (a built-in name is not replaced). Thread-safe.
void AddChannelVerb(const std::string& name, ChannelVerb verb);

// Opens the channel of this process once; later calls do nothing. A
// channel that cannot be opened leaves the process unreachable, nothing
// more.
void OpenWindowChannel();

} // namespace platform::window
