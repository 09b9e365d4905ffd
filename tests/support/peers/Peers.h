#pragma once

// Real servers from Debian, started for a test on loopback ports held for
// them, with configurations generated in a scratch folder, and stopped by
// process id. The proxies connect out from `kProxyOutgoingAddress`.
// Each constructor waits until its port accepts connections; a missing
// program or a peer that does not come up throws `PeerError` with a message
// that names the peer and what to do, so the test fails clearly.
//
// Peers: nginx (static files, ranges, Last-Modified, redirects), tinyproxy
// and squid (HTTP proxies with Basic authentication), dante (SOCKS4, 4a and
// 5 without authentication) and microsocks (SOCKS5 with user and password).

#include "tests/support/files/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class PeerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The login every authenticating peer accepts.
constexpr const char* kPeerUser = "peer-user";
constexpr const char* kPeerPassword = "peer-secret";

// Proxies connect out from this loopback address, and the target's
// "/via-proxy/" files are served only to it, so a file that arrives from
// there went through the proxy.
constexpr const char* kProxyOutgoingAddress = "127.0.0.2";

// A port on 127.0.0.1 held for one peer for as long as this object lives: a
// socket bound to it with SO_REUSEADDR that never listens. The system hands
// the port to no other socket (no bind to port 0, no connection's own port),
// yet the peer, which binds with SO_REUSEADDR as every peer here does, can
// listen on it. So no other test takes the port between its choice and the
// peer's start, and whatever accepts on it is the peer.
class PortReservation {
public:
    PortReservation();
    ~PortReservation();
    PortReservation(const PortReservation&) = delete;
    PortReservation& operator=(const PortReservation&) = delete;

    std::uint16_t Port() const { return m_port; }

private:
    int m_socket = -1;
    std::uint16_t m_port = 0;
};

// One started program; the destructor stops it (SIGTERM, then SIGKILL) and
// removes its scratch folder.
class PeerProcess {
public:
    PeerProcess(std::string name, std::string program);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path WriteConfig(const std::string& fileName, const std::string& text) const;
    // Starts the program with `arguments` and waits until `port` accepts.
    void Start(const std::vector<std::string>& arguments, std::uint16_t port);
    pid_t Pid() const { return m_pid; }

private:
    std::string m_name;
    std::string m_program;
    TempFolder m_scratch;
    std::filesystem::path m_folder;
    pid_t m_pid = -1;
};

class NginxPeer {
public:
    // Serves the files of `root` (a folder the test filled). Besides them:
    // "/redirect/absolute" (302 to http://127.0.0.1:port/<absoluteTarget>),
    // "/redirect/rooted" (302 to "/<rootedTarget>") and
    // "/sub/relative" (302 to "../<relativeTarget>", which names
    // "/<relativeTarget>"), "/via-proxy/<file>", the files of `root` for
    // connections from `kProxyOutgoingAddress` only (403 for others), and
    // "/paced/<file>", the files of `root` at 1 MB/s per connection.
    NginxPeer(const std::filesystem::path& root, const std::string& absoluteTarget, const std::string& rootedTarget, const std::string& relativeTarget);
    std::uint16_t Port() const { return m_port.Port(); }
    std::string Url(const std::string& path) const;

private:
    PortReservation m_port;
    PeerProcess m_process;
};

enum class PeerLogin {
    None,
    Required, // kPeerUser / kPeerPassword
};

class TinyproxyPeer {
public:
    explicit TinyproxyPeer(PeerLogin login);
    std::uint16_t Port() const { return m_port.Port(); }

private:
    PortReservation m_port;
    PeerProcess m_process;
};

class SquidPeer {
public:
    explicit SquidPeer(PeerLogin login);
    std::uint16_t Port() const { return m_port.Port(); }

private:
    PortReservation m_port;
    PeerProcess m_process;
};

// SOCKS4, SOCKS4a and SOCKS5, no authentication.
class DantePeer {
public:
    DantePeer();
    std::uint16_t Port() const { return m_port.Port(); }

private:
    PortReservation m_port;
    PeerProcess m_process;
};

// SOCKS5 with the peer login.
class MicrosocksPeer {
public:
    MicrosocksPeer();
    std::uint16_t Port() const { return m_port.Port(); }

private:
    PortReservation m_port;
    PeerProcess m_process;
};

} // namespace testsupport
