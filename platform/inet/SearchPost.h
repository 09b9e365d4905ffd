#pragma once

// The browser panel's raw search request, as the platform's internet
// session sends it: one POST of a form body to an object on a server at the
// default HTTP port (or the port the server name carries, "host:port"),
// with the form content type, no referrer and no accept types of its own,
// and the reply's first bytes whatever the status. Thread-safe; each call is
// one connection of its own.

#include "platform/base/CString.h"

#include <string>

namespace platform {

// The bytes kept of a reply.
constexpr size_t kSearchReplyLimit = 260;

// TRUE with the reply's first `kSearchReplyLimit` bytes (fewer when the
// reply ends first); FALSE when no exchange took place (no connection, a
// bad server name, a time-out).
BOOL PostSearchForm(const CString& server, const CString& object, const std::string& body, std::string& reply);

} // namespace platform
