#pragma once

// Opening the downloader's connection to a server, directly or through an
// HTTP, SOCKS4, SOCKS4a or SOCKS5 proxy. The proxy user serves as the SOCKS4
// user id. A target host that resolves locally travels as an address; for
// SOCKS4a and SOCKS5 any other name travels to the proxy as it stands.

#include "net/download/internal/ReceiveRing.h"
#include "platform/base/CString.h"

enum ProxyType : int {
    PROXY_NONE = 0,
    PROXY_HTTP = 1,
    PROXY_SOCKS4 = 3,
    PROXY_SOCKS4A = 4,
    PROXY_SOCKS5 = 5,
};

struct ProxySettings {
    int type = PROXY_NONE;
    CString host;
    int port = 0;
    BOOL authenticate = FALSE;
    CString user;
    CString password;
};

struct SocketTimeouts {
    int connectMs = 10000;
    int receiveMs = 10000;
    int sendMs = 10000;
};

enum class ConnectOutcome {
    Connected,
    NetworkFailure, // a connect, send, read or check failed
    Unusable,       // an unknown proxy type, or a SOCKS5 method this client cannot use
};

[[nodiscard]] ConnectOutcome ConnectForRequest(ReceiveRing& ring, const ProxySettings& proxy, const CString& host, int port, const SocketTimeouts& timeouts);
