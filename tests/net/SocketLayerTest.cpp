#include "net/download/HostResolver.h"
#include "net/download/internal/Base64.h"
#include "net/download/internal/ProxyConnect.h"
#include "net/download/internal/ReceiveRing.h"
#include "net/download/internal/SocketLayer.h"
#include "net/download/internal/Socks.h"

#include "net/download/HttpDownload.h"

#include "tests/net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>

namespace {

using namespace std::string_literals;

// A TCP peer on loopback that plays one scripted connection: for each step
// it reads that many bytes, then sends the canned answer.
class ScriptedTcpPeer {
public:
    struct Step {
        std::size_t read;
        std::string answer;
    };

    explicit ScriptedTcpPeer(std::vector<Step> steps)
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 4);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, steps = std::move(steps)] { Play(steps); });
    }

    ~ScriptedTcpPeer()
    {
        m_thread.join();
        close(m_listener);
    }

    std::uint16_t Port() const { return m_port; }
    std::string Received()
    {
        std::lock_guard guard(m_mutex);
        return m_received;
    }

private:
    void Play(const std::vector<Step>& steps)
    {
        pollfd ready { m_listener, POLLIN, 0 };
        if (poll(&ready, 1, 5000) <= 0)
            return;
        int connection = accept(m_listener, nullptr, nullptr);
        for (const Step& step : steps) {
            std::string got;
            char buffer[512];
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
            send(connection, step.answer.data(), step.answer.size(), MSG_NOSIGNAL);
        }
        // Until the client closes, bounded.
        pollfd open { connection, POLLIN, 0 };
        char scratch[256];
        while (poll(&open, 1, 5000) > 0 && recv(connection, scratch, sizeof scratch, 0) > 0) {
        }
        close(connection);
    }

    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::mutex m_mutex;
    std::string m_received;
    std::thread m_thread;
};

std::string PortBytes(std::uint16_t port)
{
    std::uint16_t network = htons(port);
    return std::string(reinterpret_cast<const char*>(&network), 2);
}

const std::string kLoopbackBytes = "\x7f\x00\x00\x01"s;

TEST(Base64, EncodesWithPadding)
{
    struct Case {
        const char* in;
        const char* out;
    };
    static const Case kCases[] = {
        { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { "foob", "Zm9vYg==" },
        { "user:pass", "dXNlcjpwYXNz" }, { "\xff\xfe\xfd", "//79" },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Base64Encode(c.in), c.out);
    }
}

TEST(Socks, LaysOutEveryRequest)
{
    struct Case {
        const char* name;
        SocksRequest request;
        SocksKind kind;
        std::string bytes;
    };
    SocksRequest four;
    four.port = htons(8080);
    four.address = htonl(INADDR_LOOPBACK);
    four.user = "id";
    SocksRequest fourName = four;
    fourName.hostName = "files.example";
    SocksRequest greeting;
    greeting.addressBytes = "\x00\x02"s;
    SocksRequest login;
    login.user = "u";
    login.hostName = "pw";
    SocksRequest byAddress;
    byAddress.port = htons(80);
    byAddress.addressType = kSocks5AddressIpv4;
    byAddress.addressBytes = kLoopbackBytes;
    SocksRequest byName = byAddress;
    byName.addressType = kSocks5AddressName;
    byName.addressBytes = "files.example";
    SocksRequest longUser = login;
    longUser.user = std::string(256, 'u');
    SocksRequest longPassword = login;
    longPassword.hostName = std::string(256, 'p');
    SocksRequest longName = byName;
    longName.addressBytes = std::string(256, 'n');
    SocksRequest longestName = byName;
    longestName.addressBytes = std::string(255, 'n');
    const Case kCases[] = {
        { "socks4", four, SocksKind::Socks4Connect, "\x04\x01\x1f\x90\x7f\x00\x00\x01id\x00"s },
        { "socks4a", fourName, SocksKind::Socks4aConnect, "\x04\x01\x1f\x90\x00\x00\x00\x01id\x00" "files.example\x00"s },
        { "greeting", greeting, SocksKind::Socks5Greeting, "\x05\x02\x00\x02"s },
        { "login", login, SocksKind::Socks5UserPassword, "\x01\x01u\x02pw"s },
        { "connect by address", byAddress, SocksKind::Socks5Connect, "\x05\x01\x00\x01\x7f\x00\x00\x01\x00\x50"s },
        { "connect by name", byName, SocksKind::Socks5Connect, "\x05\x01\x00\x03\x0d" "files.example\x00\x50"s },
        { "longest name", longestName, SocksKind::Socks5Connect, "\x05\x01\x00\x03\xff"s + std::string(255, 'n') + "\x00\x50"s },
        { "user too long", longUser, SocksKind::Socks5UserPassword, "" },
        { "password too long", longPassword, SocksKind::Socks5UserPassword, "" },
        { "name too long", longName, SocksKind::Socks5Connect, "" },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SocksRequestBytes(c.request, c.kind), c.bytes);
    }
}

TEST(Socks, ChecksReplies)
{
    struct Case {
        SocksKind kind;
        std::uint8_t status;
        BOOL ok;
    };
    static const Case kCases[] = {
        { SocksKind::Socks4Connect, 90, TRUE }, { SocksKind::Socks4Connect, 91, FALSE }, { SocksKind::Socks4aConnect, 90, TRUE },
        { SocksKind::Socks5Greeting, 0, TRUE }, { SocksKind::Socks5Greeting, 3, TRUE }, { SocksKind::Socks5Greeting, 4, FALSE },
        { SocksKind::Socks5Greeting, 255, FALSE }, { SocksKind::Socks5UserPassword, 0, TRUE }, { SocksKind::Socks5UserPassword, 1, FALSE },
        { SocksKind::Socks5Connect, 0, TRUE }, { SocksKind::Socks5Connect, 5, FALSE },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 1000 + c.status);
        SocksReply reply;
        reply.status = c.status;
        EXPECT_EQ(CheckSocksReply(reply, c.kind), c.ok);
    }
}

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

TEST(Socks, ReadsConnectRepliesOfEveryAddressType)
{
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        std::string bound;
    };
    const Case kCases[] = {
        { "ipv4", "\x05\x00\x00\x01\x7f\x00\x00\x01\x12\x34"s, 0, kLoopbackBytes },
        { "name", "\x05\x00\x00\x03\x03" "abc\x12\x34"s, 0, "abc" },
        { "ipv6", "\x05\x00\x00\x04"s + std::string(16, '\x01') + "\x12\x34", 0, std::string(16, '\x01') },
        { "refused has no address", "\x05\x05\x00\x01"s, 0, "" },
        { "cut short", "\x05\x00\x00\x01\x7f"s, -1, "" },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RingPair pair;
        pair.Write(c.bytes);
        pair.CloseWriter();
        SocksReply reply;
        EXPECT_EQ(ReadSocksReply(*pair.ring, reply, SocksKind::Socks5Connect, 1000), c.result);
        if (c.result == 0) {
            EXPECT_EQ(reply.boundAddress, c.bound);
        }
    }
}

TEST(ReceiveRing, ReadsLinesInPiecesOfTheBuffer)
{
    RingPair pair;
    pair.Write(std::string(1023, 'a') + "\r\nshort\n" + std::string(1022, 'b') + "\r\nlast");
    pair.CloseWriter();
    char buffer[1024];
    LineCut cut = LineCut::Failed;
    struct Piece {
        std::string text;
        LineCut cut;
    };
    const Piece kPieces[] = {
        { std::string(1023, 'a'), LineCut::Cut },
        { "", LineCut::Complete },
        { "short", LineCut::Complete },
        { std::string(1022, 'b') + "\r", LineCut::Cut },
        { "", LineCut::Complete },
    };
    for (const Piece& piece : kPieces) {
        ASSERT_EQ(RingReadLine(*pair.ring, buffer, sizeof buffer, cut, 1000), 0);
        EXPECT_EQ(buffer, piece.text);
        EXPECT_EQ(cut, piece.cut);
    }
    EXPECT_EQ(RingReadLine(*pair.ring, buffer, sizeof buffer, cut, 1000), -1);
    EXPECT_EQ(cut, LineCut::Failed);
    EXPECT_EQ(buffer, std::string("last"));
}

TEST(ReceiveRing, PeerCloseGivesNothing)
{
    RingPair pair;
    pair.Write("xy");
    pair.CloseWriter();
    char buffer[8];
    EXPECT_EQ(RingRead(*pair.ring, buffer, 1, 1000), 1u);
    EXPECT_EQ(RingGetByte(*pair.ring, 1000), 'y');
    EXPECT_EQ(RingRead(*pair.ring, buffer, sizeof buffer, 1000), 0u);
    EXPECT_EQ(RingGetByte(*pair.ring, 1000), kRingNoByte);
}

TEST(ReceiveRing, NoRingWithoutSocket)
{
    EXPECT_EQ(CreateReceiveRing(INVALID_SOCKET, 10), nullptr);
}

TEST(SocketLayer, ReportsRefusalsAndTimeOutsInWinsockNumbers)
{
    std::uint16_t closedPort = 0;
    {
        ScriptedTcpPeer peer({});
        closedPort = peer.Port();
        SOCKET client = CreateTcpSocket();
        ASSERT_EQ(ConnectToHost(client, "127.0.0.1", peer.Port(), 1000), 0);
        char byte = 0;
        EXPECT_EQ(RecvWithTimeout(client, &byte, 1, 50), -1);
        EXPECT_EQ(GetSocketError(), WSAETIMEDOUT);
        CloseSocketGracefully(client, CloseMode::Graceful);
    }
    SOCKET client = CreateTcpSocket();
    EXPECT_EQ(ConnectWithTimeout(client, htonl(INADDR_LOOPBACK), htons(closedPort), 1000), -1);
    EXPECT_EQ(GetSocketError(), WSAECONNREFUSED);
    CloseSocketGracefully(client, CloseMode::Hard);

    nettest::FakeResolver resolver;
    client = CreateTcpSocket();
    EXPECT_EQ(ConnectToHost(client, "unknown.example", 80, 1000), -1);
    EXPECT_EQ(GetSocketError(), WSAHOST_NOT_FOUND);
    CloseSocketGracefully(client, CloseMode::Hard);
}

TEST(SocketLayer, ErrorNumbersAreKeptPerThread)
{
    SetSocketError(WSAECONNRESET);
    std::thread other([] {
        EXPECT_EQ(GetSocketError(), 0);
        SetSocketError(WSAETIMEDOUT);
    });
    other.join();
    EXPECT_EQ(GetSocketError(), WSAECONNRESET);
}

TEST(SocketLayer, ResolvesDottedTextWithoutTheResolver)
{
    nettest::FakeResolver resolver;
    resolver.Add("files.example", htonl(0x0a000001));
    EXPECT_EQ(ResolveHost("127.0.0.1"), htonl(INADDR_LOOPBACK));
    EXPECT_EQ(ResolveHost("files.example"), htonl(0x0a000001));
    EXPECT_EQ(ResolveHost("127.1"), kUnresolvedAddress);
    EXPECT_EQ(ResolveHost(""), kUnresolvedAddress);
}

// One scripted proxy conversation per row: what the client sends and how
// the connect ends.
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
    nettest::FakeResolver resolver;
    resolver.Add("known.example", nettest::Loopback());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptedTcpPeer peer(c.script);
        ProxySettings proxy;
        proxy.type = c.type;
        proxy.host = "127.0.0.1";
        proxy.port = peer.Port();
        proxy.authenticate = c.login;
        proxy.user = "u";
        proxy.password = "pw";
        SOCKET socket = CreateTcpSocket();
        auto ring = CreateReceiveRing(socket, 10240);
        SocketTimeouts timeouts { 1000, 1000, 1000 };
        EXPECT_EQ(ConnectForRequest(*ring, proxy, c.host, 8080, timeouts), c.outcome);
        CloseSocketGracefully(socket, CloseMode::Hard);
        EXPECT_EQ(peer.Received(), c.sent);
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
    nettest::ScratchFolder folder;
    ScriptedTcpPeer peer({ { 3, "\x05\x02"s } });
    CHttpDownload download;
    download.SetProxy(PROXY_SOCKS5, "127.0.0.1", peer.Port());
    EXPECT_EQ(download.Download("http://127.0.0.1:9/f.bin", folder.File("f.bin"), FALSE), DOWNLOAD_HTTP_FAILURE);
}

} // namespace
