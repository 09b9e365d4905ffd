#pragma once

// The wire form of the window channel: one request per connection, a line
// of tab-separated fields; the reply is "ok" or "error<TAB>reason" on its
// first line, then data lines of fields. Fields escape "%", tab, CR and LF
// as "%XX", so window texts (GBK bytes) pass unchanged. Each process
// listens on "windows-<pid>", a Unix socket in the user's kernel-object
// folder (mode 0700); a connection from another user is refused.
// Internal to platform/window. Thread-safe.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform::window::channel {

using Fields = std::vector<std::string>;

constexpr std::size_t kRequestLimit = 64 * 1024;
constexpr std::size_t kReplyLimit = 4 * 1024 * 1024;
// A request that gets no answer within this time fails.
constexpr int kTimeoutMs = 10000;

std::string JoinFields(const Fields& fields);
Fields SplitFields(std::string_view line);

// Every call takes the kernel-object folder whose processes it reaches;
// this process's own is `OwnFolder()` (empty when it is unusable).
std::string OwnFolder();

// The socket path of a process; empty when it cannot be one.
std::string ChannelPath(const std::string& folder, pid_t process);

// The process ids whose channels exist in the folder and whose processes
// run, in increasing order.
std::vector<pid_t> ChannelProcesses(const std::string& folder);

// Removes the sockets of processes that have ended.
void RemoveStaleChannels(const std::string& folder);

// Sends one request and returns the data lines of an "ok" reply; nothing
// when the process cannot be reached, does not answer in time or answers
// with an error.
std::optional<std::vector<Fields>> Request(const std::string& folder, pid_t process, const Fields& request);

} // namespace platform::window::channel
