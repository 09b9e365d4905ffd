/*
 * Runs external server programs as child processes that tests reach over loopback. PortReservation
 * holds a free loopback port. PeerProcess checks that the program is installed, writes its
 * configuration into a scratch folder, spawns it with its output in output.log, waits until the
 * port accepts connections, and stops it on destruction. Each peer class builds one program's
 * configuration around kProxyOutgoingAddress, kPeerUser and kPeerPassword and starts it on its
 * Port().
 */
#include "tests/support/peers/Peers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kStopLimit = std::chrono::seconds(5);

// A completed connect means something listens on the port; the probe socket is closed at once.
bool Accepts(std::uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// The ends of every log the peer wrote into its folder.
std::string LogTails(const std::filesystem::path& folder)
{
    std::string tails;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".log")
            continue;
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each .log file in the folder adds its name and its last 2000 characters, so a start-up
        // failure carries the peer's own diagnostics.
        tails += entry.path().filename().string() + ":\n" + (text.size() > 2000 ? text.substr(text.size() - 2000) : text) + "\n";
    }
    return tails;
}

} // namespace

PortReservation::PortReservation()
{
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The socket is bound to port 0 on loopback but never listens, so the kernel picks a free port
    // that stays bound while the reservation lives.
    if (m_socket < 0 || setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_socket >= 0)
            close(m_socket);
        throw PeerError("no loopback port to hold for a peer");
    }
    m_port = ntohs(address.sin_port);
}

PortReservation::~PortReservation()
{
    close(m_socket);
}

PeerProcess::PeerProcess(std::string name, std::string program)
    : m_name(std::move(name))
    , m_program(std::move(program))
{
    // A missing or non-executable program fails construction before the folder is used.
    if (access(m_program.c_str(), X_OK) != 0)
        throw PeerError("peer " + m_name + " is missing: " + m_program + " is not installed (run scripts/setup)");
    m_folder = m_scratch.Root();
    // Peers that drop their privileges still write logs and pid files here.
    std::filesystem::permissions(m_folder, std::filesystem::perms::all);
}

PeerProcess::~PeerProcess()
{
    // Sends SIGTERM first, then polls every 10 ms for up to five seconds, then sends SIGKILL and
    // waits without a timeout; in every case the child is reaped.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + kStopLimit;
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

std::filesystem::path PeerProcess::WriteConfig(const std::string& fileName, const std::string& text) const
{
    std::filesystem::path path = m_folder / fileName;
    // An existing file of that name is overwritten.
    std::ofstream(path) << text;
    return path;
}

void PeerProcess::Start(const std::vector<std::string>& arguments, std::uint16_t port)
{
    std::vector<char*> argv;
    argv.push_back(m_program.data());
    // argv needs mutable char pointers, so the arguments are copied, and those copies must outlive
    // the spawn.
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    std::filesystem::path log = m_folder / "output.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file actions run in order: stdin comes from /dev/null, stdout goes to a fresh
    // output.log, and stderr is then duplicated from stdout.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    int failed = posix_spawn(&m_pid, m_program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        m_pid = -1;
        throw PeerError("peer " + m_name + " could not be started");
    }
    auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    // Polls every 20 ms until the port accepts. An early exit, or 20 seconds without a listener,
    // throws with the log tails.
    while (!Accepts(port)) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child has already been reaped here, so the destructor must not signal it.
            m_pid = -1;
            throw PeerError("peer " + m_name + " ended at start:\n" + LogTails(m_folder));
        }
        // On a timeout m_pid stays set, so the destructor still stops the child.
        if (std::chrono::steady_clock::now() > deadline)
            throw PeerError("peer " + m_name + " did not listen on port " + std::to_string(port) + ":\n" + LogTails(m_folder));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

NginxPeer::NginxPeer(const std::filesystem::path& root, const std::string& absoluteTarget, const std::string& rootedTarget, const std::string& relativeTarget)
    : m_process("nginx", "/usr/sbin/nginx")
{
    std::string folder = m_process.Folder().string();
    std::string port = std::to_string(Port());
    // Daemon mode and the master process are off, so the spawned pid is the server itself, running
    // in the foreground; every pid, log and temp path lies in the peer's folder.
    std::string config = "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                         "pid " + folder + "/nginx.pid;\nerror_log " + folder + "/error.log;\n"
                         "events { worker_connections 64; }\n"
                         "http {\n"
                         "  access_log off;\n  default_type application/octet-stream;\n  absolute_redirect off;\n"
                         "  client_body_temp_path " + folder + "/body;\n  proxy_temp_path " + folder + "/proxy;\n"
                         "  fastcgi_temp_path " + folder + "/fastcgi;\n  uwsgi_temp_path " + folder + "/uwsgi;\n"
                         "  scgi_temp_path " + folder + "/scgi;\n"
                         "  server {\n    listen 127.0.0.1:" + port + ";\n    root " + root.string() + ";\n"
                         "    location = /redirect/absolute { return 302 http://127.0.0.1:" + port + "/" + absoluteTarget + "; }\n"
                         "    location = /redirect/rooted { return 302 /" + rootedTarget + "; }\n"
                         "    location = /sub/relative { return 302 ../" + relativeTarget + "; }\n"
                         "    location /via-proxy/ { allow " + kProxyOutgoingAddress + "; deny all; alias " + root.string() + "/; }\n"
                         "    location /paced/ { limit_rate 1m; alias " + root.string() + "/; }\n"
                         "  }\n}\n";
    // The three redirect locations return an absolute URL, a root-relative path and a "../" path
    // from /sub/relative; absolute_redirect off keeps the last two relative in Location.
    // /via-proxy/ serves the root only to requests from kProxyOutgoingAddress, which the proxy
    // peers use for outgoing connections. /paced/ serves the same root throttled by limit_rate.
    auto path = m_process.WriteConfig("nginx.conf", config);
    m_process.Start({ "-c", path.string(), "-p", folder }, Port());
}

std::string NginxPeer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

TinyproxyPeer::TinyproxyPeer(PeerLogin login)
    : m_process("tinyproxy", "/usr/bin/tinyproxy")
{
    // Bind makes the proxy's outgoing connections come from kProxyOutgoingAddress, the address the
    // web server's /via-proxy/ location allows.
    std::string config = "Port " + std::to_string(Port()) + "\nListen 127.0.0.1\nBind " + kProxyOutgoingAddress
                         + "\nTimeout 30\nMaxClients 20\n"
                         "LogLevel Info\nLogFile \"" + m_process.Folder().string() + "/tinyproxy.log\"\n"
                         "PidFile \"" + m_process.Folder().string() + "/tinyproxy.pid\"\n"
                         "Allow 127.0.0.1\nDisableViaHeader Yes\n";
    // Run as root, the proxy drops to nobody, which is why PeerProcess opens up the folder's
    // permissions.
    if (getuid() == 0)
        config += "User nobody\nGroup nogroup\n";
    if (login == PeerLogin::Required)
        config += std::string("BasicAuth ") + kPeerUser + " " + kPeerPassword + "\n";
    auto path = m_process.WriteConfig("tinyproxy.conf", config);
    // -d keeps it in the foreground as the spawned child.
    m_process.Start({ "-d", "-c", path.string() }, Port());
}

SquidPeer::SquidPeer(PeerLogin login)
    : m_process("squid", "/usr/sbin/squid")
{
    std::string folder = m_process.Folder().string();
    // cache deny all stores nothing between requests, and shutdown_lifetime 0 lets SIGTERM end it
    // without a grace period.
    std::string config = "http_port 127.0.0.1:" + std::to_string(Port()) + "\n"
                         "tcp_outgoing_address " + kProxyOutgoingAddress + "\n"
                         "pid_filename " + folder + "/squid.pid\ncache_log " + folder + "/cache.log\n"
                         "access_log none\ncache deny all\ncoredump_dir " + folder + "\n"
                         "visible_hostname localhost\nshutdown_lifetime 0 seconds\npinger_enable off\n"
                         "acl loopback src 127.0.0.1/32\n";
    if (login == PeerLogin::Required) {
        // The hash of kPeerPassword (apr1, salt "travik0").
        m_process.WriteConfig("passwd", std::string(kPeerUser) + ":$apr1$travik0$ETEJAHPWdO11tw2oBNLaq.\n");
        // With a login, the basic_ncsa_auth helper checks credentials against the passwd file
        // written above, and only authenticated loopback clients are allowed; every other request
        // falls through to deny all.
        config += "auth_param basic program /usr/lib/squid/basic_ncsa_auth " + folder + "/passwd\n"
                  "acl authed proxy_auth REQUIRED\nhttp_access allow loopback authed\n";
    } else {
        config += "http_access allow loopback\n";
    }
    config += "http_access deny all\n";
    auto path = m_process.WriteConfig("squid.conf", config);
    m_process.Start({ "-N", "-f", path.string() }, Port());
}

DantePeer::DantePeer()
    : m_process("dante", "/usr/sbin/danted")
{
    std::string folder = m_process.Folder().string();
    // Neither the client level nor the SOCKS level asks for authentication.
    std::string config = "logoutput: " + folder + "/danted.log\n"
                         "internal: 127.0.0.1 port = " + std::to_string(Port()) + "\nexternal: " + kProxyOutgoingAddress + "\n"
                         "clientmethod: none\nsocksmethod: none\n";
    if (getuid() == 0)
        config += "user.privileged: root\nuser.unprivileged: nobody\n";
    // Clients from the loopback network may connect only to loopback addresses; every other SOCKS
    // request is blocked.
    config += "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
              "socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 command: connect }\n"
              "socks block { from: 0.0.0.0/0 to: 0.0.0.0/0 }\n";
    auto path = m_process.WriteConfig("danted.conf", config);
    m_process.Start({ "-f", path.string(), "-p", folder + "/danted.pid", "-N", "1" }, Port());
}

MicrosocksPeer::MicrosocksPeer()
    : m_process("microsocks", "/usr/bin/microsocks")
{
    // This peer is always given the user and password, and it binds its outgoing connections to
    // kProxyOutgoingAddress.
    m_process.Start({ "-i", "127.0.0.1", "-p", std::to_string(Port()), "-b", kProxyOutgoingAddress, "-u", kPeerUser,
                        "-P", kPeerPassword },
        Port());
}

} // namespace testsupport
