#pragma once

// The client side of the SOCKS4, SOCKS4a and SOCKS5 handshakes: requests laid
// out byte for byte and sent whole, replies read byte by byte from the
// connection's ring. Ports and IPv4 addresses are in network order.

#include "net/download/internal/ReceiveRing.h"

#include <cstdint>
#include <string>

enum class SocksKind {
    Socks4Connect = 1,
    Socks4aConnect = 2,
    Socks5Greeting = 3,
    Socks5UserPassword = 4,
    Socks5Connect = 5,
};

constexpr std::uint8_t kSocks5AddressIpv4 = 1;
constexpr std::uint8_t kSocks5AddressName = 3;
constexpr std::uint8_t kSocks5AddressIpv6 = 4;

struct SocksRequest {
    std::uint8_t version = 0; // or the sub-negotiation version
    std::uint8_t command = 0; // or the number of methods
    std::uint16_t port = 0;
    std::uint32_t address = 0;
    std::string user;     // SOCKS4 user id or SOCKS5 user name
    std::string hostName; // SOCKS4a host name or SOCKS5 password
    std::uint8_t addressType = 0;
    std::string addressBytes; // SOCKS5 CONNECT address, or the greeting's methods
};

struct SocksReply {
    std::uint8_t version = 0;
    std::uint8_t status = 0; // SOCKS4 CD; SOCKS5 method, sub-negotiation status or REP
    std::uint16_t port = 0;
    std::uint32_t address = 0;
    std::uint8_t boundAddressType = 0;
    std::string boundAddress;
};

// 0, or -1 when not every byte went out or a SOCKS5 field is longer than its
// one-byte length allows.
int SendSocksRequest(SOCKET socket, const SocksRequest& request, SocksKind kind, int timeoutMs);

// 0, or -1 when a byte of the reply cannot be had.
int ReadSocksReply(ReceiveRing& ring, SocksReply& reply, SocksKind kind, int timeoutMs);

// SOCKS4 and 4a: status 90; SOCKS5 greeting: a method of 0 to 3; SOCKS5
// sub-negotiation and CONNECT: status 0.
BOOL CheckSocksReply(const SocksReply& reply, SocksKind kind);

// The request bytes of `kind`, or empty when a SOCKS5 field does not fit.
std::string SocksRequestBytes(const SocksRequest& request, SocksKind kind);
