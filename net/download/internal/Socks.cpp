/*
 * Builds SOCKS4, SOCKS4a and SOCKS5 handshake messages byte for byte and parses their fixed-layout
 * replies. SocksRequestBytes lays out a request, SendSocksRequest sends it whole, ReadSocksReply
 * pulls the reply one byte at a time from the connection's ring, and CheckSocksReply decides
 * whether the step succeeded. A caller sends, reads and checks one kind at a time, in the order of
 * the protocol steps.
 */
#include "net/download/internal/Socks.h"

#include <cstring>

namespace {

// SOCKS5 fields carry their length in one byte, so 255 is the longest a field can be.
constexpr std::size_t kMaxSocks5Field = 255;

void AppendBytes(std::string& out, const void* value, std::size_t size)
{
    out.append(static_cast<const char*>(value), size);
}

// A SOCKS5 field preceded by its one-byte length; false when it is too long.
bool AppendCounted(std::string& out, const std::string& field)
{
    if (field.size() > kMaxSocks5Field)
        return false;
    // The length byte; the check above keeps it from wrapping.
    out += static_cast<char>(field.size());
    out += field;
    return true;
}

bool ReadBytes(ReceiveRing& ring, std::size_t count, std::string& out, int timeoutMs)
{
    // On failure `out` keeps the bytes read so far.
    out.clear();
    for (std::size_t i = 0; i < count; ++i) {
        int byte = RingGetByte(ring, timeoutMs);
        if (byte == kRingNoByte)
            return false;
        out += static_cast<char>(byte);
    }
    return true;
}

} // namespace

std::string SocksRequestBytes(const SocksRequest& request, SocksKind kind)
{
    std::string out;
    switch (kind) {
    case SocksKind::Socks4Connect:
    case SocksKind::Socks4aConnect: {
        // Version 4, then command 1, CONNECT.
        out += static_cast<char>(4);
        out += static_cast<char>(1);
        // The two port bytes are copied as stored, so the port must already be in network order.
        AppendBytes(out, &request.port, 2);
        // SOCKS4a names the host after the user id and marks the address 0.0.0.1.
        static constexpr char kNameMarker[4] = { 0, 0, 0, 1 };
        if (kind == SocksKind::Socks4aConnect)
            AppendBytes(out, kNameMarker, 4);
        else
            AppendBytes(out, &request.address, 4);
        out += request.user;
        // The user id ends with a NUL, even when empty.
        out += '\0';
        if (kind == SocksKind::Socks4aConnect) {
            out += request.hostName;
            out += '\0';
        }
        return out;
    }
    case SocksKind::Socks5Greeting:
        out += static_cast<char>(5);
        // Version 5, the number of methods, then one byte for each method.
        out += static_cast<char>(request.addressBytes.size());
        out += request.addressBytes;
        // More than 255 methods cannot be counted in one byte, so the request becomes empty.
        return request.addressBytes.size() > kMaxSocks5Field ? std::string() : out;
    case SocksKind::Socks5UserPassword:
        // Sub-negotiation version 1; the password travels in `hostName`.
        out += static_cast<char>(1);
        if (!AppendCounted(out, request.user) || !AppendCounted(out, request.hostName))
            return {};
        return out;
    case SocksKind::Socks5Connect:
        out += static_cast<char>(5);
        out += static_cast<char>(1);
        // Version 5, command 1 CONNECT, reserved byte 0.
        out += static_cast<char>(0);
        out += static_cast<char>(request.addressType);
        // A host name needs its length byte; IPv4 and IPv6 addresses go as raw bytes.
        if (request.addressType == kSocks5AddressName) {
            if (!AppendCounted(out, request.addressBytes))
                return {};
        } else {
            out += request.addressBytes;
        }
        AppendBytes(out, &request.port, 2);
        return out;
    }
    return {};
}

int SendSocksRequest(SOCKET socket, const SocksRequest& request, SocksKind kind, int timeoutMs)
{
    std::string bytes = SocksRequestBytes(request, kind);
    if (bytes.empty())
        return -1;
    // 0 only when every byte went out; a partial send counts as failure.
    return SendAll(socket, bytes.data(), bytes.size(), timeoutMs) == bytes.size() ? 0 : -1;
}

int ReadSocksReply(ReceiveRing& ring, SocksReply& reply, SocksKind kind, int timeoutMs)
{
    std::string bytes;
    switch (kind) {
    case SocksKind::Socks4Connect:
    case SocksKind::Socks4aConnect:
        // A SOCKS4 reply is 8 bytes: version, status, port, then address.
        if (!ReadBytes(ring, 8, bytes, timeoutMs))
            return -1;
        reply.version = static_cast<std::uint8_t>(bytes[0]);
        reply.status = static_cast<std::uint8_t>(bytes[1]);
        std::memcpy(&reply.port, bytes.data() + 2, 2);
        std::memcpy(&reply.address, bytes.data() + 4, 4);
        return 0;
    case SocksKind::Socks5Greeting:
    case SocksKind::Socks5UserPassword:
        if (!ReadBytes(ring, 2, bytes, timeoutMs))
            return -1;
        reply.version = static_cast<std::uint8_t>(bytes[0]);
        reply.status = static_cast<std::uint8_t>(bytes[1]);
        return 0;
    case SocksKind::Socks5Connect: {
        if (!ReadBytes(ring, 4, bytes, timeoutMs))
            return -1;
        reply.version = static_cast<std::uint8_t>(bytes[0]);
        reply.status = static_cast<std::uint8_t>(bytes[1]);
        // Byte 2 is reserved and skipped.
        reply.boundAddressType = static_cast<std::uint8_t>(bytes[3]);
        // A refused CONNECT returns after the four fixed bytes; the bound address and port are not
        // read.
        if (reply.status != 0)
            return 0;
        std::size_t length = 0;
        if (reply.boundAddressType == kSocks5AddressIpv4) {
            length = 4;
        } else if (reply.boundAddressType == kSocks5AddressIpv6) {
            length = 16;
        } else if (reply.boundAddressType == kSocks5AddressName) {
            // A name comes with its own length byte ahead of it.
            int count = RingGetByte(ring, timeoutMs);
            if (count == kRingNoByte)
                return -1;
            length = static_cast<std::size_t>(count);
        }
        // For an IPv4 bound address this reads 4 address bytes and 2 port bytes, 10 bytes in all
        // with the header.
        if (!ReadBytes(ring, length, reply.boundAddress, timeoutMs) || !ReadBytes(ring, 2, bytes, timeoutMs))
            return -1;
        std::memcpy(&reply.port, bytes.data(), 2);
        return 0;
    }
    }
    return -1;
}

BOOL CheckSocksReply(const SocksReply& reply, SocksKind kind)
{
    switch (kind) {
    case SocksKind::Socks4Connect:
    case SocksKind::Socks4aConnect:
        // SOCKS4 status 90 means granted.
        return reply.status == 90;
    case SocksKind::Socks5Greeting:
        // The greeting's status is the chosen method; 0 to 3 are accepted, and any higher value is
        // refused.
        return reply.status <= 3;
    case SocksKind::Socks5UserPassword:
    case SocksKind::Socks5Connect:
        return reply.status == 0;
    }
    return FALSE;
}
