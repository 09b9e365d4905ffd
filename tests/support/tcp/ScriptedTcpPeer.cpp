#include "tests/support/tcp/ScriptedTcpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace testsupport {

ScriptedTcpPeer::ScriptedTcpPeer(std::vector<Step> steps)
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_listener, 4);
    // The address was bound with port 0, so this reads back the port the system chose.
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this, steps = std::move(steps)] { Play(steps); });
}

ScriptedTcpPeer::~ScriptedTcpPeer()
{
    m_thread.join();
    close(m_listener);
}

std::string ScriptedTcpPeer::Received()
{
    std::lock_guard guard(m_mutex);
    return m_received;
}

void ScriptedTcpPeer::Play(const std::vector<Step>& steps)
{
    pollfd ready { m_listener, POLLIN, 0 };
    // If no client connects within five seconds, nothing is played.
    if (poll(&ready, 1, 5000) <= 0)
        return;
    int connection = accept(m_listener, nullptr, nullptr);
    for (const Step& step : steps) {
        std::string got;
        char buffer[512];
        // A step with read 0 receives nothing and sends its answer at once.
        while (got.size() < step.read) {
            ssize_t n = recv(connection, buffer, std::min(sizeof buffer, step.read - got.size()), 0);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        {
            std::lock_guard guard(m_mutex);
            m_received += got;
        }
        // MSG_NOSIGNAL keeps a client that has already closed from raising SIGPIPE in the test.
        send(connection, step.answer.data(), step.answer.size(), MSG_NOSIGNAL);
    }
    // Until the client closes, bounded.
    pollfd open { connection, POLLIN, 0 };
    char scratch[256];
    // Each poll allows up to five seconds of silence before it gives up.
    while (poll(&open, 1, 5000) > 0 && recv(connection, scratch, sizeof scratch, 0) > 0) {
    }
    close(connection);
}

} // namespace testsupport
