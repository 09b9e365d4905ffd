#pragma once

// The value types of the loopback HTTP server: one request as it arrived and
// one scripted reply. A reply is data: the status line, the headers in order
// and the body, plus how the server misbehaves (cut the body, stall, close,
// delay, pace), so a test reads as the exchange it expects.

#include <chrono>
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    // The bytes as received: request line, headers and body (at most
    // `kRequestCaptureLimit` bytes; `truncated` tells that more came).
    std::string raw;
    bool truncated = false;
    std::string method;
    std::string target; // as sent: "/a/b" or, through a proxy form, "http://host/a/b"
    std::string path;   // the target without a leading "http://host[:port]"
    std::string version;
    HttpHeaders headers;
    std::string body; // by Content-Length

    // The first header of that name (ASCII case ignored), or empty.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

// What the server does once the allowed body bytes are out.
enum class HttpCut {
    Close, // close the connection (a transfer broken mid-body)
    Stall, // keep the connection open and send nothing more
};

struct HttpReply {
    int status = 200;
    std::string reason = "OK";
    HttpHeaders headers;
    std::string body;
    // Adds "Content-Length" with the size of the body sent in full.
    bool contentLength = true;
    // Answers "Range: bytes=N-" with 206 and the rest of the body
    // (Content-Range), or 416 when N is at or past its end; with an
    // "If-Range" other than its Last-Modified, with the whole body.
    bool ranges = false;
    // Sent verbatim in place of the status line and headers (include the
    // empty line if the test wants one); the body follows.
    std::optional<std::string> rawHead;
    // Send only this many body bytes, then `cut`.
    std::optional<std::size_t> bodyLimit;
    HttpCut cut = HttpCut::Close;
    // Before the first byte of the reply.
    std::chrono::milliseconds delay { 0 };
    // The body goes out in pieces of this size with `pace` between them
    // (0: all at once).
    std::size_t pieceBytes = 0;
    std::chrono::milliseconds pace { 0 };

    // A static file: 200 with Last-Modified and ranges honoured.
    static HttpReply File(std::string body, std::time_t lastModified);
    // A redirect with that Location.
    static HttpReply Redirect(int status, std::string location);
    // A bare status with an empty body.
    static HttpReply Status(int status, std::string reason);
    // Accepts the request and closes without a byte.
    static HttpReply Drop();
    // Accepts the request and never answers.
    static HttpReply Silence();

    HttpReply& Header(std::string name, std::string value);
    // The first header of that name (ASCII case ignored), or empty.
    std::string HeaderValue(std::string_view name) const;
};

// Room for the largest request the system sends (an enciphered form field of
// 102,399 characters) with plenty to spare.
constexpr std::size_t kRequestCaptureLimit = 1024 * 1024;

// "Wdy, DD Mon YYYY HH:MM:SS GMT" of a Unix time.
std::string HttpDate(std::time_t time);

} // namespace testsupport
