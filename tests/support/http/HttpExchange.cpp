/*
 * Implements header lookup and the reply factories for the loopback server's value types. Header
 * names are compared ignoring ASCII case, and a lookup returns the first match in stored order.
 */
#include "tests/support/http/HttpExchange.h"

#include <strings.h>

namespace testsupport {

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    // The sizes are compared first, so "Range" does not match "Ranges".
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string FirstHeader(const HttpHeaders& headers, std::string_view name)
{
    for (const auto& [key, value] : headers) {
        if (SameName(key, name))
            return value;
    }
    return {};
}

} // namespace

std::string HttpRequest::Header(std::string_view name) const
{
    return FirstHeader(headers, name);
}

// An absent header and an empty one both make Header return ""; this tells the two apart.
bool HttpRequest::HasHeader(std::string_view name) const
{
    for (const auto& header : headers) {
        if (SameName(header.first, name))
            return true;
    }
    return false;
}

std::string HttpReply::HeaderValue(std::string_view name) const
{
    return FirstHeader(headers, name);
}

HttpReply HttpReply::File(std::string body, std::time_t lastModified)
{
    HttpReply reply;
    reply.body = std::move(body);
    // Setting ranges makes the server answer Range requests from this body and compare If-Range
    // with the Last-Modified value set here.
    reply.ranges = true;
    reply.Header("Last-Modified", HttpDate(lastModified));
    return reply;
}

HttpReply HttpReply::Redirect(int status, std::string location)
{
    // The reason stays "Found" whatever status is given.
    HttpReply reply = Status(status, "Found");
    reply.Header("Location", std::move(location));
    return reply;
}

HttpReply HttpReply::Status(int status, std::string reason)
{
    HttpReply reply;
    reply.status = status;
    reply.reason = std::move(reason);
    return reply;
}

HttpReply HttpReply::Drop()
{
    HttpReply reply;
    // An empty raw head and a body limit of zero send nothing, and the default Close cut then ends
    // the connection.
    reply.rawHead = "";
    reply.bodyLimit = 0;
    return reply;
}

HttpReply HttpReply::Silence()
{
    HttpReply reply = Drop();
    reply.cut = HttpCut::Stall;
    return reply;
}

HttpReply& HttpReply::Header(std::string name, std::string value)
{
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::string HttpDate(std::time_t time)
{
    std::tm parts {};
    gmtime_r(&time, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

} // namespace testsupport
