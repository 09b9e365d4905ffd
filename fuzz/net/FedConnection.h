#pragma once

// A connection whose peer sent some bytes and closed, for the targets that
// read from the downloader's receive ring: the ring serves those bytes, then
// sees the close. No network: a socket pair in this process.

#include "net/download/internal/ReceiveRing.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class FedConnection {
public:
    // Bytes beyond what the pair buffers are left out.
    FedConnection(const std::uint8_t* data, std::size_t size)
    {
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_ends) != 0)
            return;
        fcntl(m_ends[1], F_SETFL, O_NONBLOCK);
        while (size > 0) {
            ssize_t sent = send(m_ends[1], data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                break;
            data += sent;
            size -= static_cast<std::size_t>(sent);
        }
        shutdown(m_ends[1], SHUT_WR);
        m_ring = CreateReceiveRing(m_ends[0], 10240);
    }
    ~FedConnection()
    {
        m_ring.reset();
        for (int end : m_ends) {
            if (end >= 0)
                close(end);
        }
    }
    FedConnection(const FedConnection&) = delete;
    FedConnection& operator=(const FedConnection&) = delete;

    // Null when the pair could not be made.
    ReceiveRing* Ring() const { return m_ring.get(); }

private:
    int m_ends[2] = { -1, -1 };
    std::unique_ptr<ReceiveRing> m_ring;
};
