#pragma once

#include "net/download/internal/ReceiveRing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// A ring over one end of a socket pair whose other end the test writes.
struct RingPair {
    RingPair()
    {
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        ring = CreateReceiveRing(fds[0], 10240);
    }
    ~RingPair()
    {
        close(fds[0]);
        if (fds[1] >= 0)
            close(fds[1]);
    }
    void Write(const std::string& bytes) { ASSERT_EQ(send(fds[1], bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
    void CloseWriter()
    {
        close(fds[1]);
        fds[1] = -1;
    }
    int fds[2] = { -1, -1 };
    std::unique_ptr<ReceiveRing> ring;
};
