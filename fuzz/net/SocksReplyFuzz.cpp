// SOCKS replies as a proxy may send them: the first byte picks the kind the
// client expects first, and replies of the kinds of one handshake follow
// until the bytes run out.
#include "fuzz/net/FedConnection.h"
#include "net/download/internal/Socks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static constexpr SocksKind kKinds[] = { SocksKind::Socks4Connect, SocksKind::Socks4aConnect, SocksKind::Socks5Greeting,
        SocksKind::Socks5UserPassword, SocksKind::Socks5Connect };
    FedConnection connection(data + 1, size - 1);
    if (!connection.Ring())
        return 0;
    for (std::size_t next = data[0] % 5;; next = (next + 1) % 5) {
        SocksReply reply;
        if (ReadSocksReply(*connection.Ring(), reply, kKinds[next], 0) != 0)
            break;
        (void)CheckSocksReply(reply, kKinds[next]);
    }
    return 0;
}
