/*
 * Opens the ring's socket for one request, picking the path by proxy type. A direct or HTTP-proxy
 * connection ends once the TCP connect succeeds; the SOCKS paths then run handshakes, each a send,
 * a read through the ring and a check. SOCKS5 runs the greeting, an optional user/password login,
 * then the connect request, in that order. A failed connect or handshake maps to NetworkFailure;
 * only an unknown proxy type or an unusable SOCKS5 method gives Unusable.
 */
#include "net/download/internal/ProxyConnect.h"

#include "net/download/HostResolver.h"
#include "net/download/internal/Socks.h"

#include <arpa/inet.h>

namespace {

constexpr std::uint8_t kMethodNone = 0;
constexpr std::uint8_t kMethodUserPassword = 2;

// Sends `request` and reads the reply of `kind`; a send, read or check that
// fails is a network failure.
bool Handshake(ReceiveRing& ring, const SocksRequest& request, SocksKind kind, const SocketTimeouts& timeouts, SocksReply& reply)
{
    return SendSocksRequest(ring.socket, request, kind, timeouts.sendMs) == 0
        && ReadSocksReply(ring, reply, kind, timeouts.receiveMs) == 0
        && CheckSocksReply(reply, kind);
}

ConnectOutcome Outcome(bool ok)
{
    return ok ? ConnectOutcome::Connected : ConnectOutcome::NetworkFailure;
}

bool ConnectToProxy(ReceiveRing& ring, const ProxySettings& proxy, const SocketTimeouts& timeouts)
{
    return ConnectToHost(ring.socket, proxy.host, proxy.port, timeouts.connectMs) == 0;
}

ConnectOutcome ConnectSocks4(ReceiveRing& ring, const ProxySettings& proxy, const CString& host, int port, std::uint32_t address, const SocketTimeouts& timeouts)
{
    if (!ConnectToProxy(ring, proxy, timeouts))
        return ConnectOutcome::NetworkFailure;
    SocksRequest request;
    // The port goes in network byte order.
    request.port = htons(static_cast<std::uint16_t>(port));
    request.address = address;
    request.user = proxy.user.str();
    SocksKind kind = SocksKind::Socks4Connect;
    // An address ResolveHost could not find switches to SOCKS4a, which carries the name instead.
    if (address == kUnresolvedAddress) {
        kind = SocksKind::Socks4aConnect;
        request.hostName = host.str();
    }
    SocksReply reply;
    return Outcome(Handshake(ring, request, kind, timeouts, reply));
}

ConnectOutcome ConnectSocks5(ReceiveRing& ring, const ProxySettings& proxy, const CString& host, int port, const SocketTimeouts& timeouts)
{
    if (!ConnectToProxy(ring, proxy, timeouts))
        return ConnectOutcome::NetworkFailure;
    SocksRequest greeting;
    // The greeting lists the offered methods in addressBytes: always no authentication, plus
    // user/password when configured.
    greeting.addressBytes = std::string(1, static_cast<char>(kMethodNone));
    if (proxy.authenticate)
        greeting.addressBytes += static_cast<char>(kMethodUserPassword);
    SocksReply reply;
    if (!Handshake(ring, greeting, SocksKind::Socks5Greeting, timeouts, reply))
        return ConnectOutcome::NetworkFailure;
    // reply.status holds the method the proxy chose.
    if (reply.status == kMethodUserPassword && proxy.authenticate) {
        SocksRequest login;
        login.user = proxy.user.str();
        // The login reuses SocksRequest: user holds the name and hostName the password.
        login.hostName = proxy.password.str();
        if (!Handshake(ring, login, SocksKind::Socks5UserPassword, timeouts, reply))
            return ConnectOutcome::NetworkFailure;
    } else if (reply.status != kMethodNone) {
        return ConnectOutcome::Unusable;
    }
    SocksRequest connect;
    connect.port = htons(static_cast<std::uint16_t>(port));
    std::uint32_t address = ResolveHost(host);
    // A locally resolved host is sent as its 4 address bytes as held in memory; otherwise the name
    // goes to the proxy.
    if (address != kUnresolvedAddress) {
        connect.addressType = kSocks5AddressIpv4;
        connect.addressBytes.assign(reinterpret_cast<const char*>(&address), 4);
    } else {
        connect.addressType = kSocks5AddressName;
        connect.addressBytes = host.str();
    }
    return Outcome(Handshake(ring, connect, SocksKind::Socks5Connect, timeouts, reply));
}

} // namespace

ConnectOutcome ConnectForRequest(ReceiveRing& ring, const ProxySettings& proxy, const CString& host, int port, const SocketTimeouts& timeouts)
{
    switch (proxy.type) {
    case PROXY_NONE:
        return Outcome(ConnectToHost(ring.socket, host, port, timeouts.connectMs) == 0);
    case PROXY_HTTP:
        return Outcome(ConnectToProxy(ring, proxy, timeouts));
    case PROXY_SOCKS4: {
        std::uint32_t address = ResolveHost(host);
        // Plain SOCKS4 cannot carry a name, so a host that does not resolve locally fails here.
        if (address == kUnresolvedAddress)
            return ConnectOutcome::NetworkFailure;
        return ConnectSocks4(ring, proxy, host, port, address, timeouts);
    }
    case PROXY_SOCKS4A:
        return ConnectSocks4(ring, proxy, host, port, ResolveHost(host), timeouts);
    case PROXY_SOCKS5:
        return ConnectSocks5(ring, proxy, host, port, timeouts);
    default:
        return ConnectOutcome::Unusable;
    }
}
