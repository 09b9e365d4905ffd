#pragma once

// Host-name resolution for the downloader, behind a seam: tests install a
// resolver that simulates names, so that no test ever asks the system about
// a name other than localhost. Thread-safe.

#include "net/download/internal/SocketLayer.h"

#include <cstdint>
#include <optional>
#include <string>

namespace net {

class HostResolver {
public:
    virtual ~HostResolver() = default;
    // The first IPv4 address of `name` in network order, or none.
    virtual std::optional<std::uint32_t> Lookup(const std::string& name) const = 0;
};

// Installs `resolver` (not owned; it must outlive its use) or, with null,
// the system's resolver again.
void SetHostResolverForTesting(const HostResolver* resolver);

} // namespace net

// IPv4 address in network order: dotted-decimal text directly, any other text
// through the resolver; 0xFFFFFFFF when the name is unknown. The lookup runs
// on the calling thread, which waits for it as the caller of a resolver
// thread would.
std::uint32_t ResolveHost(const char* host);

// `ResolveHost`, then `ConnectWithTimeout` to that address and `port` (host
// order). 0 or -1 (WSAHOST_NOT_FOUND for an unknown name).
int ConnectToHost(SOCKET socket, const char* host, int port, int timeoutMs);

constexpr std::uint32_t kUnresolvedAddress = 0xFFFFFFFF;
