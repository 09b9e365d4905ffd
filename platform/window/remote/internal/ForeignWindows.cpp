/*
 * Turns each call on another process's window into one channel request to that process, with the
 * handle and arguments as decimal text fields, and reduces the reply to its first number.
 */
#include "platform/window/remote/internal/ForeignWindows.h"

#include "platform/window/remote/internal/ChannelProtocol.h"
#include "platform/window/remote/internal/HandleBlocks.h"

#include <cstdlib>
#include <string>

namespace platform::window {

namespace {

std::string Handle(HWND window)
{
    return std::to_string(HandleValue(window));
}

// The number an "ok" reply carries; 0 for no answer.
long long Ask(pid_t process, const channel::Fields& request)
{
    const auto reply = channel::Request(channel::OwnFolder(), process, request);
    // No reply, no data lines or an empty first line all give 0. A reply of 0 reads the same way,
    // so the BOOL wrappers report FALSE.
    if (!reply || reply->empty() || reply->front().empty())
        return 0;
    return std::strtoll(reply->front().front().c_str(), nullptr, 10);
}

} // namespace

std::optional<pid_t> ForeignProcessOf(HWND window)
{
    return window ? ForeignOwnerOfHandle(HandleValue(window)) : std::nullopt;
}

DWORD ForeignThreadOf(pid_t process, HWND window)
{
    return static_cast<DWORD>(Ask(process, { "owner", Handle(window) }));
}

BOOL ForeignShowWindow(pid_t process, HWND window, int command)
{
    return Ask(process, { "show", Handle(window), std::to_string(command) }) ? TRUE : FALSE;
}

BOOL ForeignSetForegroundWindow(pid_t process, HWND window)
{
    return Ask(process, { "foreground", Handle(window) }) ? TRUE : FALSE;
}

BOOL ForeignSetWindowPos(pid_t process, HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    // Sent as a signed integer so special values such as -1 and -2 reach the server unchanged; the
    // server parses it back with strtoll.
    const auto after = reinterpret_cast<std::intptr_t>(insertAfter);
    return Ask(process,
               { "place", Handle(window), std::to_string(after), std::to_string(x), std::to_string(y), std::to_string(width),
                   std::to_string(height), std::to_string(flags) })
        ? TRUE
        : FALSE;
}

} // namespace platform::window
