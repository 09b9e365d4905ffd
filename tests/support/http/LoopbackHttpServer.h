#pragma once

// A scriptable HTTP/1.1 server on 127.0.0.1 for tests and the box's
// services program. It binds a free port (or the one asked for) at
// construction, accepts on its own thread and serves each connection on
// a thread of its own, one request per connection (it always closes after
// the reply, so clients that ask for keep-alive still see one exchange per
// connection). Every request is captured verbatim, in a bounded buffer.
//
// Routes match the request path exactly (query included; a proxy-form
// target "http://host:port/p" matches "/p"). An unrouted path goes to the
// fallback handler, or gets 404 without one.
// All members are thread-safe; handlers run on connection threads.
// Destruction stops the server: stalled and delayed connections end at once.

#include "tests/support/http/HttpExchange.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using HttpHandler = std::function<HttpReply(const HttpRequest&)>;

class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    // Binds `port` on 127.0.0.1 (0: any free port); throws when it is taken.
    explicit LoopbackHttpServer(std::uint16_t port);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t Port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;

    // The replies are used in turn, one per request; the last one repeats.
    void Route(const std::string& path, std::vector<HttpReply> replies);
    void Route(const std::string& path, HttpReply reply);
    void Route(const std::string& path, HttpHandler handler);
    // Answers every path that has no route.
    void Fallback(HttpHandler handler);

    // Captured requests in arrival order (at most 1000 are kept).
    std::vector<HttpRequest> Requests() const;
    std::size_t RequestCount() const;
    void ClearRequests();

    // Stops accepting, ends every connection and joins all threads. Also
    // done by the destructor.
    void Stop();

private:
    void AcceptLoop();
    void Serve(int connection);
    HttpReply ReplyFor(const HttpRequest& request);
    bool SleepUnlessStopped(std::chrono::milliseconds duration) const;
    bool SendAll(int connection, std::string_view bytes) const;
    void Send(int connection, const HttpRequest& request, const HttpReply& reply) const;
    void WaitForPeerClose(int connection) const;

    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping { false };
    std::thread m_acceptor;

    mutable std::mutex m_mutex;
    std::map<std::string, HttpHandler> m_routes;
    HttpHandler m_fallback;
    std::vector<HttpRequest> m_requests;
    // Connection threads; a long-running server joins the finished ones as
    // it accepts new connections.
    std::map<std::thread::id, std::thread> m_workers;
    std::vector<std::thread::id> m_finished;
    std::vector<int> m_connections;
};

} // namespace testsupport
