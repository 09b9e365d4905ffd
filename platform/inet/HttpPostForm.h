#pragma once

// The form POST of the platform's internet classes, on libcurl: one POST of
// a form body to an "http://host[:port]/path" address, and the first line of
// a 2xx reply. Proxies come from the environment as libcurl reads it
// (http_proxy, no_proxy); redirects are not followed. Thread-safe; each call
// is one connection of its own.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// TRUE with the reply's first line (without its line end) when the status
// is 200-299. FALSE otherwise, after at most one debugger text: an address
// that does not parse, no connection, no request, or "error:%d" with the
// status. `firstLine` is left alone on failure.
BOOL HttpPostForm(const CString& url, const CString& body, CString& firstLine);

namespace platform {

// The client's fixed time-outs.
constexpr long kHttpPostConnectTimeoutMs = 10'000;
constexpr long kHttpPostTotalTimeoutMs = 60'000;
// A first line longer than this fails the exchange.
constexpr size_t kHttpPostReplyLineLimit = 1024 * 1024;

} // namespace platform
