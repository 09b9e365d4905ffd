/*
 * Resolves host names to IPv4 addresses through a replaceable resolver. An atomic pointer holds an
 * installed test resolver; while it is null, the function-local `SystemResolver` answers through
 * getaddrinfo. `ConnectToHost` chains resolution and connection.
 */
#include "net/download/HostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>

namespace net {

namespace {

class SystemResolver final : public HostResolver {
public:
    std::optional<std::uint32_t> Lookup(const std::string& name) const override
    {
        addrinfo hints {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* answer = nullptr;
        // Only IPv4 stream addresses are asked for and only the first answer is used; the answer
        // list is freed before returning.
        if (getaddrinfo(name.c_str(), nullptr, &hints, &answer) != 0 || answer == nullptr)
            return std::nullopt;
        std::uint32_t address = reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr.s_addr;
        freeaddrinfo(answer);
        return address;
    }
};

std::atomic<const HostResolver*>& InstalledResolver()
{
    static std::atomic<const HostResolver*> resolver { nullptr };
    return resolver;
}

const HostResolver& Resolver()
{
    static const SystemResolver system;
    // The pointer is read once per lookup, so a resolver installed between calls takes effect at
    // the next one.
    const HostResolver* installed = InstalledResolver().load();
    return installed ? *installed : system;
}

} // namespace

void SetHostResolverForTesting(const HostResolver* resolver)
{
    InstalledResolver().store(resolver);
}

} // namespace net

std::uint32_t ResolveHost(const char* host)
{
    if (host == nullptr || *host == '\0')
        return kUnresolvedAddress;
    in_addr dotted {};
    if (inet_pton(AF_INET, host, &dotted) == 1)
        return dotted.s_addr;
    return net::Resolver().Lookup(host).value_or(kUnresolvedAddress);
}

int ConnectToHost(SOCKET socket, const char* host, int port, int timeoutMs)
{
    std::uint32_t address = ResolveHost(host);
    if (address == kUnresolvedAddress) {
        SetSocketError(WSAHOST_NOT_FOUND);
        return -1;
    }
    // The port is narrowed to 16 bits and put in network order for the connect.
    return ConnectWithTimeout(socket, address, htons(static_cast<std::uint16_t>(port)), timeoutMs);
}
