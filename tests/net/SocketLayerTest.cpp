/*
 * Tests the socket layer's error reporting, its per-thread error storage and its host resolution.
 * Failures come back as -1, and the reason is read afterwards through GetSocketError as a Winsock
 * number. A FakeResolver stands in for name lookup, so names it does not hold fail the same way on
 * every run.
 */
#include "net/download/internal/SocketLayer.h"

#include "net/download/HostResolver.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/tcp/ScriptedTcpPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using testsupport::ScriptedTcpPeer;

namespace {

TEST(SocketLayer, ReportsRefusalsAndTimeOutsInWinsockNumbers)
{
    std::uint16_t closedPort = 0;
    {
        // A peer with an empty script accepts the connection but never sends, so the 50 ms receive
        // must time out.
        ScriptedTcpPeer peer({});
        closedPort = peer.Port();
        SOCKET client = CreateTcpSocket();
        ASSERT_EQ(ConnectToHost(client, "127.0.0.1", peer.Port(), 1000), 0);
        char byte = 0;
        EXPECT_EQ(RecvWithTimeout(client, &byte, 1, 50), -1);
        EXPECT_EQ(GetSocketError(), WSAETIMEDOUT);
        CloseSocketGracefully(client, CloseMode::Graceful);
    }
    // The peer was destroyed at the end of the block, so its port now refuses connections.
    // ConnectWithTimeout takes the address and port already in network order, unlike
    // ConnectToHost.
    SOCKET client = CreateTcpSocket();
    EXPECT_EQ(ConnectWithTimeout(client, htonl(INADDR_LOOPBACK), htons(closedPort), 1000), -1);
    EXPECT_EQ(GetSocketError(), WSAECONNREFUSED);
    CloseSocketGracefully(client, CloseMode::Hard);

    // The resolver holds no entries, so the name cannot be found.
    testsupport::FakeResolver resolver;
    client = CreateTcpSocket();
    EXPECT_EQ(ConnectToHost(client, "unknown.example", 80, 1000), -1);
    EXPECT_EQ(GetSocketError(), WSAHOST_NOT_FOUND);
    CloseSocketGracefully(client, CloseMode::Hard);
}

TEST(SocketLayer, ErrorNumbersAreKeptPerThread)
{
    SetSocketError(WSAECONNRESET);
    // A new thread starts with error 0, and what it sets does not overwrite the main thread's
    // value.
    std::thread other([] {
        EXPECT_EQ(GetSocketError(), 0);
        SetSocketError(WSAETIMEDOUT);
    });
    other.join();
    EXPECT_EQ(GetSocketError(), WSAECONNRESET);
}

TEST(SocketLayer, ResolvesDottedTextWithoutTheResolver)
{
    testsupport::FakeResolver resolver;
    resolver.Add("files.example", htonl(0x0a000001));
    EXPECT_EQ(ResolveHost("127.0.0.1"), htonl(INADDR_LOOPBACK));
    EXPECT_EQ(ResolveHost("files.example"), htonl(0x0a000001));
    // The short form "127.1" is not accepted as an address, and empty text does not resolve
    // either.
    EXPECT_EQ(ResolveHost("127.1"), kUnresolvedAddress);
    EXPECT_EQ(ResolveHost(""), kUnresolvedAddress);
}

// One scripted proxy conversation per row: what the client sends and how
// the connect ends.

} // namespace
