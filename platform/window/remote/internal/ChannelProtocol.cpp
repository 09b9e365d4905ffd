/*
 * Implements the shared wire helpers and the requesting side of the window channel. JoinFields and
 * SplitFields turn field lists into escaped tab-separated lines and back. ChannelPath names a
 * process's socket, and VisitChannels walks those sockets for ChannelProcesses and
 * RemoveStaleChannels. Request connects, sends one line, half-closes, reads until the peer closes
 * and drops the leading "ok" line.
 */
#include "platform/window/remote/internal/ChannelProtocol.h"

#include "platform/base/HexDigit.h"
#include "platform/kernel/KernelObjectFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::window::channel {

namespace {

constexpr char kSocketPrefix[] = "windows-";

bool NeedsEscape(char ch)
{
    return ch == '%' || ch == '\t' || ch == '\r' || ch == '\n';
}

void SetTimeouts(int socket)
{
    // kTimeoutMs of 10000 gives 10 seconds and 0 microseconds; a send or recv blocked past that
    // fails instead of waiting forever.
    timeval timeout { kTimeoutMs / 1000, (kTimeoutMs % 1000) * 1000 };
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

bool SendAll(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; a partial send
        // loops on the remainder.
        const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

} // namespace

std::string JoinFields(const Fields& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += '\t';
        for (char ch : fields[i]) {
            if (NeedsEscape(ch)) {
                char escaped[4];
                // Four bytes hold "%XX" plus the NUL: a tab becomes "%09" and "%" becomes "%25".
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(ch));
                line += escaped;
            } else {
                line += ch;
            }
        }
    }
    return line;
}

Fields SplitFields(std::string_view line)
{
    // Starting with one empty field means an empty line yields one empty field and the result is
    // never empty, which Request relies on when it reads front().front().
    Fields fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (ch == '\t') {
            fields.emplace_back();
        } else if (ch == '%' && i + 2 < line.size() && HexDigitValue(line[i + 1]) >= 0 && HexDigitValue(line[i + 2]) >= 0) {
            // Only a '%' followed by two hex digits is decoded; any other '%' is kept as it is, so
            // malformed text never fails.
            fields.back() += static_cast<char>(HexDigitValue(line[i + 1]) * 16 + HexDigitValue(line[i + 2]));
            i += 2;
        } else {
            fields.back() += ch;
        }
    }
    return fields;
}

std::string OwnFolder()
{
    DWORD error = 0;
    return platform::PreparedKernelObjectFolder(error);
}

std::string ChannelPath(const std::string& folder, pid_t process)
{
    if (folder.empty())
        return {};
    const std::string path = folder + "/" + kSocketPrefix + std::to_string(process);
    // sun_path must hold the path and its NUL, so a path of exactly its size is rejected; an empty
    // result makes callers give up.
    return path.size() < sizeof(sockaddr_un::sun_path) ? path : std::string();
}

namespace {

bool ProcessRuns(pid_t process)
{
    // Signal 0 only probes; EPERM means the process exists under another user, so it still counts
    // as running.
    return kill(process, 0) == 0 || errno == EPERM;
}

// Every channel socket of the folder: its process id and whether it runs.
template <typename Visit>
void VisitChannels(const std::string& folder, Visit&& visit)
{
    DIR* directory = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!directory)
        return;
    while (dirent* entry = readdir(directory)) {
        const std::string_view name(entry->d_name);
        if (name.substr(0, sizeof kSocketPrefix - 1) != kSocketPrefix)
            continue;
        // strtol stops at the first non-digit, so a name with no number after the prefix gives 0
        // and is skipped.
        const long process = std::strtol(entry->d_name + sizeof kSocketPrefix - 1, nullptr, 10);
        if (process > 0)
            visit(static_cast<pid_t>(process), folder + "/" + entry->d_name);
    }
    closedir(directory);
}

} // namespace

std::vector<pid_t> ChannelProcesses(const std::string& folder)
{
    std::vector<pid_t> processes;
    VisitChannels(folder, [&](pid_t process, const std::string&) {
        if (ProcessRuns(process))
            processes.push_back(process);
    });
    std::sort(processes.begin(), processes.end());
    return processes;
}

void RemoveStaleChannels(const std::string& folder)
{
    VisitChannels(folder, [](pid_t process, const std::string& path) {
        if (!ProcessRuns(process))
            unlink(path.c_str());
    });
}

std::optional<std::vector<Fields>> Request(const std::string& folder, pid_t process, const Fields& request)
{
    const std::string path = ChannelPath(folder, process);
    if (path.empty())
        return std::nullopt;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return std::nullopt;
    SetTimeouts(socket);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    std::string reply;
    // Shutting down the write side marks the request complete while the reply can still be read;
    // if any step fails the read loop is skipped.
    bool complete = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && SendAll(socket, JoinFields(request) + "\n") && shutdown(socket, SHUT_WR) == 0;
    while (complete) {
        char buffer[4096];
        const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // Only an orderly close (0) marks the reply complete; a timeout or error leaves it
            // incomplete.
            complete = got == 0;
            break;
        }
        reply.append(buffer, static_cast<std::size_t>(got));
        complete = reply.size() <= kReplyLimit;
    }
    close(socket);
    if (!complete)
        return std::nullopt;
    std::vector<Fields> lines;
    std::size_t start = 0;
    while (start < reply.size()) {
        std::size_t end = reply.find('\n', start);
        if (end == std::string::npos)
            end = reply.size();
        lines.push_back(SplitFields(std::string_view(reply).substr(start, end - start)));
        // A trailing newline ends the loop without an empty line, since start then equals the
        // size: "ok\n5\n" yields [["ok"],["5"]].
        start = end + 1;
    }
    // An error reply such as "error\nno such window\n" fails this check, so every error becomes
    // nullopt.
    if (lines.empty() || lines.front().front() != "ok")
        return std::nullopt;
    lines.erase(lines.begin());
    return lines;
}

} // namespace platform::window::channel
