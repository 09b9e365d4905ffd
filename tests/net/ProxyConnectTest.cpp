/*
 * Drives the proxy handshake against a scripted TCP peer that, step by step, takes the given
 * number of bytes and answers with fixed bytes, while recording everything it received. Each
 * step's number equals the bytes the client sends before that answer. Each table row gives the
 * proxy type, whether a login is offered, the target host, the peer's script, the exact bytes the
 * client must send and the expected ConnectOutcome. The second test checks that a full download
 * through a SOCKS5 proxy that picks an unoffered method ends as DOWNLOAD_HTTP_FAILURE.
 */
#include "net/download/internal/ProxyConnect.h"

#include "net/download/HttpDownload.h"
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
using testsupport::kLoopbackBytes;
using testsupport::PortBytes;
using testsupport::ScriptedTcpPeer;

namespace {

TEST(ProxyConnect, SpeaksEveryHandshake)
{
    struct Case {
        const char* name;
        int type;
        bool login;
        const char* host;
        std::vector<ScriptedTcpPeer::Step> script;
        std::string sent;
        ConnectOutcome outcome;
    };
    // The target port 8080 appears in the requests as these two network-order bytes.
    const std::string port = PortBytes(8080);
    const std::string ok4 = "\x00\x5a\x00\x00\x00\x00\x00\x00"s;
    const std::string ok5 = "\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00"s;
    const Case kCases[] = {
        { "socks4", PROXY_SOCKS4, true, "127.0.0.1", { { 10, ok4 } }, "\x04\x01"s + port + kLoopbackBytes + "u\x00"s, ConnectOutcome::Connected },
        { "socks4 refused", PROXY_SOCKS4, true, "127.0.0.1", { { 10, "\x00\x5b\x00\x00\x00\x00\x00\x00"s } }, "\x04\x01"s + port + kLoopbackBytes + "u\x00"s, ConnectOutcome::NetworkFailure },
        { "socks4 short reply", PROXY_SOCKS4, true, "127.0.0.1", { { 10, "\x00\x5a\x00"s } }, "\x04\x01"s + port + kLoopbackBytes + "u\x00"s, ConnectOutcome::NetworkFailure },
        { "socks4a name", PROXY_SOCKS4A, true, "files.example", { { 24, ok4 } },
            "\x04\x01"s + port + "\x00\x00\x00\x01u\x00" "files.example\x00"s, ConnectOutcome::Connected },
        { "socks4a resolvable name", PROXY_SOCKS4A, true, "known.example", { { 10, ok4 } }, "\x04\x01"s + port + kLoopbackBytes + "u\x00"s, ConnectOutcome::Connected },
        { "socks5", PROXY_SOCKS5, false, "127.0.0.1", { { 3, "\x05\x00"s }, { 10, ok5 } },
            "\x05\x01\x00"s + "\x05\x01\x00\x01"s + kLoopbackBytes + port, ConnectOutcome::Connected },
        { "socks5 name with login", PROXY_SOCKS5, true, "files.example", { { 4, "\x05\x02"s }, { 6, "\x01\x00"s }, { 20, ok5 } },
            "\x05\x02\x00\x02"s + "\x01\x01u\x02pw"s + "\x05\x01\x00\x03\x0d" "files.example"s + port, ConnectOutcome::Connected },
        { "socks5 login refused", PROXY_SOCKS5, true, "127.0.0.1", { { 4, "\x05\x02"s }, { 6, "\x01\x01"s } },
            "\x05\x02\x00\x02"s + "\x01\x01u\x02pw"s, ConnectOutcome::NetworkFailure },
        { "socks5 no acceptable method", PROXY_SOCKS5, false, "127.0.0.1", { { 3, "\x05\xff"s } }, "\x05\x01\x00"s, ConnectOutcome::NetworkFailure },
        { "socks5 asks a login not offered", PROXY_SOCKS5, false, "127.0.0.1", { { 3, "\x05\x02"s } }, "\x05\x01\x00"s, ConnectOutcome::Unusable },
        { "socks5 asks another method", PROXY_SOCKS5, true, "127.0.0.1", { { 4, "\x05\x01"s } }, "\x05\x02\x00\x02"s, ConnectOutcome::Unusable },
        { "socks5 connect refused", PROXY_SOCKS5, false, "127.0.0.1", { { 3, "\x05\x00"s }, { 10, "\x05\x05\x00\x01"s } },
            "\x05\x01\x00"s + "\x05\x01\x00\x01"s + kLoopbackBytes + port, ConnectOutcome::NetworkFailure },
        { "socks4 cannot name a host", PROXY_SOCKS4, true, "files.example", {}, "", ConnectOutcome::NetworkFailure },
        { "unknown type", 2, false, "127.0.0.1", {}, "", ConnectOutcome::Unusable },
    };
    // known.example resolves to loopback, so the SOCKS4A row sends an address instead of the name.
    // files.example stays unknown, so it is sent by name for SOCKS4A and SOCKS5 but fails for
    // SOCKS4.
    testsupport::FakeResolver resolver;
    resolver.Add("known.example", testsupport::Loopback());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptedTcpPeer peer(c.script);
        ProxySettings proxy;
        proxy.type = c.type;
        proxy.host = "127.0.0.1";
        proxy.port = peer.Port();
        // User and password are set in every row; only authenticate decides whether a login is
        // offered.
        proxy.authenticate = c.login;
        proxy.user = "u";
        proxy.password = "pw";
        SOCKET socket = CreateTcpSocket();
        auto ring = CreateReceiveRing(socket, 10240);
        SocketTimeouts timeouts { 1000, 1000, 1000 };
        // Refusals and short replies count as NetworkFailure, while an unknown type or a method
        // the client did not offer counts as Unusable.
        EXPECT_EQ(ConnectForRequest(*ring, proxy, c.host, 8080, timeouts), c.outcome);
        CloseSocketGracefully(socket, CloseMode::Hard);
        // The record is compared byte for byte, so a row also fails if the client sends anything
        // after a refused or unusable answer.
        EXPECT_EQ(peer.Received(), c.sent);
        // Empty scripts belong to the rows where the client gives up before reaching the proxy:
        // SOCKS4 with an unresolvable name, and an unknown proxy type.
        if (c.script.empty()) {
            // Nothing reached the peer; a bare connection lets it stop waiting.
            SOCKET wake = CreateTcpSocket();
            EXPECT_EQ(ConnectToHost(wake, "127.0.0.1", peer.Port(), 1000), 0);
            CloseSocketGracefully(wake, CloseMode::Hard);
        }
    }
}

TEST(ProxyConnect, UnusableSocksMethodIsAnHttpFailure)
{
    testsupport::ScratchFolder folder;
    // The peer picks the login method in reply to a request that offered none, the same answer the
    // table expects as Unusable.
    ScriptedTcpPeer peer({ { 3, "\x05\x02"s } });
    CHttpDownload download;
    download.SetProxy(PROXY_SOCKS5, "127.0.0.1", peer.Port());
    // An Unusable handshake surfaces through the download as DOWNLOAD_HTTP_FAILURE.
    EXPECT_EQ(download.Download("http://127.0.0.1:9/f.bin", folder.File("f.bin"), FALSE), DOWNLOAD_HTTP_FAILURE);
}

} // namespace
