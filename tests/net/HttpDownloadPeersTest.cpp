// The downloader against real servers and proxies on loopback.

#include "net/download/HttpDownload.h"

#include "net/download/DownloadFiles.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/peers/Peers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace {

using namespace testsupport;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Modification time stamped on the served big.bin. Downloads must land with it, partial files
// stamped with it are resumed, and it is moved back 3600 seconds to make a partial from another
// version.
constexpr std::time_t kModified = 1'780'000'000;
// Big enough that a transfer takes many reads. The proxy rows resume from near the start (77),
// from inside it (5000, 10'240, 123'457) and from one byte short of the end (299'999).
constexpr std::size_t kBigSize = 300'000;

// Shared by the whole suite: built once in SetUpTestSuite and deleted in TearDownTestSuite. www is
// declared first, so it is destroyed last, after every peer that serves or forwards its file. A
// peer constructor that throws leaves its pointer and every later one null.
struct Peers {
    testsupport::ScratchFolder www;
    std::string big = testsupport::PatternBody(kBigSize);
    std::unique_ptr<NginxPeer> nginx;
    std::unique_ptr<TinyproxyPeer> tinyproxy;
    std::unique_ptr<SquidPeer> squid;
    std::unique_ptr<DantePeer> dante;
    std::unique_ptr<MicrosocksPeer> microsocks;
};

class HttpDownloadPeers : public ::testing::Test {
protected:
    // The file is written and its time set before nginx starts, so its Last-Modified is kModified
    // from the first request. A PeerError is caught and kept in s_error rather than escaping, so
    // each test then fails in SetUp with that message instead of the suite aborting.
    static void SetUpTestSuite()
    {
        s_peers = new Peers;
        WriteFile(s_peers->www.File("big.bin"), s_peers->big);
        net::SetDownloadFileModifiedTime(s_peers->www.File("big.bin"), kModified);
        try {
            s_peers->nginx = std::make_unique<NginxPeer>(s_peers->www.Path(), "big.bin", "big.bin", "big.bin");
            s_peers->tinyproxy = std::make_unique<TinyproxyPeer>(PeerLogin::Required);
            s_peers->squid = std::make_unique<SquidPeer>(PeerLogin::Required);
            s_peers->dante = std::make_unique<DantePeer>();
            s_peers->microsocks = std::make_unique<MicrosocksPeer>();
        } catch (const PeerError& error) {
            s_error = new std::string(error.what());
        }
    }

    // Deleting Peers destroys the peers in reverse order of declaration, microsocks first, and the
    // scratch web root last.
    static void TearDownTestSuite()
    {
        delete s_peers;
        s_peers = nullptr;
    }

    // GTEST_FAIL returns from SetUp, so the time zone is left alone when the peers did not start,
    // and gtest skips the test body after a fatal failure there.
    void SetUp() override
    {
        if (s_error)
            GTEST_FAIL() << *s_error;
        // HTTP dates are GMT whatever the local zone; run in the users' (UTC+8).
        setenv("TZ", "CST-8", 1);
        tzset();
    }

    CString Target() const { return m_folder.File("big.bin"); }
    // The downloader continues from this path; tests seed it to make a download resume.
    CString Partial() const { return Target() + ".down"; }
    CString NginxUrl(const std::string& path) const { return CString(s_peers->nginx->Url(path)); }

    static Peers* s_peers;
    static std::string* s_error;
    // A fresh folder per test, so a target left by one test never makes the next one
    // DOWNLOAD_CURRENT.
    testsupport::ScratchFolder m_folder;
    // Knows no name at all: "localhost" travels to the proxies as a name.
    testsupport::FakeResolver m_resolver;
};

Peers* HttpDownloadPeers::s_peers = nullptr;
std::string* HttpDownloadPeers::s_error = nullptr;

// The second plain call finds the landed file matches the server's and reports DOWNLOAD_CURRENT.
// Forcing (TRUE) downloads again anyway and must leave an identical file.
TEST_F(HttpDownloadPeers, NginxFileLandsWithItsModificationTime)
{
    CHttpDownload download;
    ASSERT_EQ(download.Download(NginxUrl("/big.bin"), Target(), FALSE), DOWNLOAD_DONE);
    EXPECT_TRUE(ReadFile(Target()) == s_peers->big);
    EXPECT_EQ(net::DownloadFileModifiedTime(Target()), kModified);
    EXPECT_EQ(download.Download(NginxUrl("/big.bin"), Target(), FALSE), DOWNLOAD_CURRENT);
    EXPECT_EQ(download.Download(NginxUrl("/big.bin"), Target(), TRUE), DOWNLOAD_DONE);
    EXPECT_TRUE(ReadFile(Target()) == s_peers->big);
}

TEST_F(HttpDownloadPeers, NginxRangePastTheEndStartsOver)
{
    // A partial of 300'005 bytes is five bytes longer than the file, so resuming would ask for
    // bytes past its end. The download must still end DONE with exactly the file and without the
    // extra bytes.
    WriteFile(Partial(), s_peers->big + "extra");
    CHttpDownload download;
    ASSERT_EQ(download.Download(NginxUrl("/big.bin"), Target(), FALSE), DOWNLOAD_DONE);
    EXPECT_TRUE(ReadFile(Target()) == s_peers->big);
}

// nginx honours If-Range: a partial file from another version of the file
// gets the whole file, one from this version the rest of it.
TEST_F(HttpDownloadPeers, NginxResumesOnlyThePartialOfItsFile)
{
    // partialFrom is the time stamped on the seeded partial; resumed is what IsResuming must
    // report afterwards.
    struct Case {
        const char* name;
        std::string partial;
        std::time_t partialFrom;
        bool resumed;
    } const kCases[] = {
        { "this version", s_peers->big.substr(0, 100'000), kModified, true },
        { "another version", std::string(100'000, 'o'), kModified - 3600, false },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Removes the previous row's finished target so this row downloads instead of finding it
        // current.
        std::filesystem::remove(Target().GetString());
        testsupport::WritePartialFile(Partial(), c.partial, c.partialFrom);
        CHttpDownload download;
        ASSERT_EQ(download.Download(NginxUrl("/big.bin"), Target(), FALSE), DOWNLOAD_DONE);
        EXPECT_TRUE(ReadFile(Target()) == s_peers->big);
        EXPECT_EQ(download.IsResuming(), c.resumed);
    }
}

TEST_F(HttpDownloadPeers, NginxRedirectsAreFollowed)
{
    // Three redirect forms on the nginx side; each must end on /big.bin, as CurrentUrl shows.
    for (const char* path : { "/redirect/absolute", "/redirect/rooted", "/sub/relative" }) {
        SCOPED_TRACE(path);
        std::filesystem::remove(Target().GetString());
        CHttpDownload download;
        ASSERT_EQ(download.Download(NginxUrl(path), Target(), FALSE), DOWNLOAD_DONE);
        EXPECT_TRUE(ReadFile(Target()) == s_peers->big);
        EXPECT_EQ(download.CurrentUrl(), NginxUrl("/big.bin"));
    }
}

TEST_F(HttpDownloadPeers, NginxMissingFileIsAnHttpFailure)
{
    CHttpDownload download;
    // nginx's not-found answer must map to DOWNLOAD_HTTP_FAILURE, not a network failure.
    EXPECT_EQ(download.Download(NginxUrl("/none.bin"), Target(), FALSE), DOWNLOAD_HTTP_FAILURE);
}

// One row of ThroughEveryProxy. type is a PROXY_ constant. A null user means
// SetProxyAuthentication is not called, while empty strings (the SOCKS4 rows) still enable it with
// empty values. partial is 0 when no partial file is seeded.
struct ProxyCase {
    const char* name;
    int type;
    const char* peer; // "none", "tinyproxy", "squid", "dante", "microsocks"
    const char* user;
    const char* password;
    const char* host; // the target host in the URL
    std::size_t partial; // bytes of a true partial file to resume from
    int expected;
};

// "none" gives port 0, paired with PROXY_NONE. Any name not tested above gets the microsocks port.
std::uint16_t PeerPort(const Peers& peers, const std::string& name)
{
    if (name == "none")
        return 0;
    if (name == "tinyproxy")
        return peers.tinyproxy->Port();
    if (name == "squid")
        return peers.squid->Port();
    if (name == "dante")
        return peers.dante->Port();
    return peers.microsocks->Port();
}

// The file is asked for under "/via-proxy/", which nginx serves only to the
// proxies' outgoing address: a download that skipped its proxy gets 403.
TEST_F(HttpDownloadPeers, ThroughEveryProxy)
{
    // HTTP-proxy login failures end as HTTP failures, SOCKS failures as network failures. SOCKS4
    // carries only an address; the resolver knows no name, so "localhost" cannot be sent that way,
    // while SOCKS5 passes the name to the proxy.
    static const ProxyCase kCases[] = {
        { "no proxy is refused", PROXY_NONE, "none", nullptr, nullptr, "127.0.0.1", 0, DOWNLOAD_HTTP_FAILURE },
        { "tinyproxy", PROXY_HTTP, "tinyproxy", kPeerUser, kPeerPassword, "127.0.0.1", 0, DOWNLOAD_DONE },
        { "tinyproxy resumes", PROXY_HTTP, "tinyproxy", kPeerUser, kPeerPassword, "127.0.0.1", 123'457, DOWNLOAD_DONE },
        { "tinyproxy wrong password", PROXY_HTTP, "tinyproxy", kPeerUser, "wrong", "127.0.0.1", 0, DOWNLOAD_HTTP_FAILURE },
        { "tinyproxy no login", PROXY_HTTP, "tinyproxy", nullptr, nullptr, "127.0.0.1", 0, DOWNLOAD_HTTP_FAILURE },
        { "squid", PROXY_HTTP, "squid", kPeerUser, kPeerPassword, "127.0.0.1", 0, DOWNLOAD_DONE },
        { "squid resumes", PROXY_HTTP, "squid", kPeerUser, kPeerPassword, "127.0.0.1", 10'240, DOWNLOAD_DONE },
        { "squid wrong password", PROXY_HTTP, "squid", kPeerUser, "wrong", "127.0.0.1", 0, DOWNLOAD_HTTP_FAILURE },
        { "dante socks4", PROXY_SOCKS4, "dante", "", "", "127.0.0.1", 0, DOWNLOAD_DONE },
        { "dante socks4 resumes", PROXY_SOCKS4, "dante", "", "", "127.0.0.1", 299'999, DOWNLOAD_DONE },
        { "dante socks4 cannot send a name", PROXY_SOCKS4, "dante", "", "", "localhost", 0, DOWNLOAD_NETWORK_FAILURE },
        { "dante socks4a by address", PROXY_SOCKS4A, "dante", "", "", "127.0.0.1", 0, DOWNLOAD_DONE },
        // dante speaks no SOCKS4a names; the scripted SOCKS tests cover that form.
        { "dante socks5 by address", PROXY_SOCKS5, "dante", nullptr, nullptr, "127.0.0.1", 0, DOWNLOAD_DONE },
        { "dante socks5 by name", PROXY_SOCKS5, "dante", nullptr, nullptr, "localhost", 77, DOWNLOAD_DONE },
        { "microsocks with login", PROXY_SOCKS5, "microsocks", kPeerUser, kPeerPassword, "127.0.0.1", 0, DOWNLOAD_DONE },
        { "microsocks by name", PROXY_SOCKS5, "microsocks", kPeerUser, kPeerPassword, "localhost", 5000, DOWNLOAD_DONE },
        { "microsocks wrong password", PROXY_SOCKS5, "microsocks", kPeerUser, "wrong", "127.0.0.1", 0, DOWNLOAD_NETWORK_FAILURE },
        { "microsocks without login offers nothing usable", PROXY_SOCKS5, "microsocks", nullptr, nullptr, "127.0.0.1", 0, DOWNLOAD_NETWORK_FAILURE },
    };
    std::string port = std::to_string(s_peers->nginx->Port());
    for (const ProxyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Both files are removed so each row starts clean. A partial is written only when the row
        // asks for one, stamped kModified so it matches nginx's copy and is resumed.
        std::filesystem::remove(Target().GetString());
        std::filesystem::remove(Partial().GetString());
        if (c.partial > 0)
            testsupport::WritePartialFile(Partial(), s_peers->big.substr(0, c.partial), kModified);
        CHttpDownload download;
        // Bounds how long the rows that are meant to fail can wait on a proxy.
        download.SetTimeouts(5000, 5000, 5000);
        download.SetProxy(c.type, "127.0.0.1", PeerPort(*s_peers, c.peer));
        if (c.user)
            download.SetProxyAuthentication(TRUE, c.user, c.password);
        CString url = CString(("http://" + std::string(c.host) + ":" + port + "/via-proxy/big.bin").c_str());
        EXPECT_EQ(download.Download(url, Target(), FALSE), c.expected);
        if (c.expected == DOWNLOAD_DONE) {
            EXPECT_TRUE(ReadFile(Target()) == s_peers->big);
            // Resuming must be reported exactly when a partial was seeded.
            EXPECT_EQ(download.IsResuming(), c.partial > 0);
        }
    }
}

int LoopbackSocket(std::uint16_t port, bool reuseAddress)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    if (reuseAddress)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads back the bound port, which is how the kernel's choice for port 0 is learned.
std::uint16_t PortOf(int fd)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// A peer's port is held from its choice on: no other socket of any test
// gets it, yet the peer can listen on it.
TEST(PortReservation, HoldsThePortForItsPeerAlone)
{
    // A plain bind to the held port must fail. 2000 kernel-chosen binds, alternating with and
    // without SO_REUSEADDR, must never land on it. A socket with SO_REUSEADDR, as a peer would
    // use, must still bind and listen there.
    PortReservation held;
    EXPECT_EQ(LoopbackSocket(held.Port(), false), -1);
    for (int i = 0; i < 2000; ++i) {
        int other = LoopbackSocket(0, i % 2 == 0);
        ASSERT_GE(other, 0);
        EXPECT_NE(PortOf(other), held.Port());
        close(other);
    }
    int peer = LoopbackSocket(held.Port(), true);
    ASSERT_GE(peer, 0);
    EXPECT_EQ(listen(peer, 1), 0);
    close(peer);
}

} // namespace
