/*
 * Tests the SOCKS request builder and the reply checks against expected byte strings. Each table
 * row pairs a request and kind with the exact bytes SocksRequestBytes must produce, or with an
 * empty string where a field is too long to encode. The reply tests check which status codes
 * CheckSocksReply accepts for each kind. They also write raw replies into a RingPair, so
 * ReadSocksReply parses them from a real socket, bound address included.
 */
#include "net/download/internal/Socks.h"

#include "tests/net/NetTestSupport.h"
#include "tests/net/RingPair.h"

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

namespace {

TEST(Socks, LaysOutEveryRequest)
{
    struct Case {
        const char* name;
        SocksRequest request;
        SocksKind kind;
        std::string bytes;
    };
    SocksRequest four;
    // Port and address are set in network order with htons and htonl, so they appear big-endian in
    // the expected bytes.
    four.port = htons(8080);
    four.address = htonl(INADDR_LOOPBACK);
    four.user = "id";
    SocksRequest fourName = four;
    // Copied from the SOCKS4 request and given a host name, so the two expected byte strings
    // differ only where the name changes the layout.
    fourName.hostName = "files.example";
    SocksRequest greeting;
    greeting.addressBytes = "\x00\x02"s;
    SocksRequest login;
    login.user = "u";
    // The login request carries its password in hostName, as the password-too-long case below also
    // does.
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
    // A name's length is written in one byte, so 255 characters still fit and 256 leave
    // SocksRequestBytes with an empty result; the user and password limits are tested the same
    // way.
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
        // An empty expected string means the request could not be laid out.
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
    // Greeting statuses 0 and 3 are both accepted while 4 and 255 are rejected; for each other
    // kind these rows accept exactly one status.
    static const Case kCases[] = {
        { SocksKind::Socks4Connect, 90, TRUE }, { SocksKind::Socks4Connect, 91, FALSE }, { SocksKind::Socks4aConnect, 90, TRUE },
        { SocksKind::Socks5Greeting, 0, TRUE }, { SocksKind::Socks5Greeting, 3, TRUE }, { SocksKind::Socks5Greeting, 4, FALSE },
        { SocksKind::Socks5Greeting, 255, FALSE }, { SocksKind::Socks5UserPassword, 0, TRUE }, { SocksKind::Socks5UserPassword, 1, FALSE },
        { SocksKind::Socks5Connect, 0, TRUE }, { SocksKind::Socks5Connect, 5, FALSE },
    };
    for (const Case& c : kCases) {
        // The trace number is the kind's value times 1000 plus the status, so one integer
        // identifies a failing row; a kind valued 2 with status 4 reads 2004.
        SCOPED_TRACE(static_cast<int>(c.kind) * 1000 + c.status);
        SocksReply reply;
        reply.status = c.status;
        EXPECT_EQ(CheckSocksReply(reply, c.kind), c.ok);
    }
}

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
        // Closing the writer turns a short reply into end of stream, so the cut-short row fails at
        // once with -1 instead of waiting out the 1000 ms limit.
        pair.CloseWriter();
        SocksReply reply;
        // Every row is read as a SOCKS5 connect reply; a refusal still reads with result 0 and an
        // empty bound address, because judging the status is a separate step.
        EXPECT_EQ(ReadSocksReply(*pair.ring, reply, SocksKind::Socks5Connect, 1000), c.result);
        if (c.result == 0) {
            // The bound address holds the raw address bytes: four for IPv4, the name without its
            // length byte, and sixteen for IPv6.
            EXPECT_EQ(reply.boundAddress, c.bound);
        }
    }
}

} // namespace
