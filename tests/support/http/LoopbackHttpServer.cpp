/*
 * Runs the loopback server's threads. The constructor binds and listens, then starts AcceptLoop,
 * which hands each accepted socket to a worker thread running Serve. Serve reads one request, gets
 * a reply from ReplyFor (route, fallback or 404), records the request, writes the reply through
 * Send and closes the socket. m_mutex guards the routes, the fallback, the captured requests and
 * the worker bookkeeping; handlers run outside it. Every wait polls or sleeps in 50 ms slices and
 * rechecks m_stopping, so Stop can end stalled, delayed and idle connections.
 */
#include "tests/support/http/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <strings.h>

namespace testsupport {

namespace {

// Requests past this many are still served but not recorded.
constexpr std::size_t kKeptRequests = 1000;
constexpr int kPollSliceMs = 50;

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Fills the parsed fields of `request` from its raw head.
void ParseHead(HttpRequest& request, std::string_view head)
{
    std::size_t lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    // The request line splits at its first two spaces. With fewer than two spaces, method, target,
    // version and path all stay empty.
    std::size_t firstSpace = line.find(' ');
    std::size_t secondSpace = firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
    if (secondSpace != std::string_view::npos) {
        request.method = line.substr(0, firstSpace);
        request.target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        request.version = line.substr(secondSpace + 1);
    }
    request.path = request.target;
    if (request.path.rfind("http://", 0) == 0) {
        std::size_t slash = request.path.find('/', 7);
        request.path = slash == std::string::npos ? "/" : request.path.substr(slash);
    }
    while (lineEnd != std::string_view::npos) {
        std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        line = head.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
        // Lines without a colon are skipped; the name is kept as sent and the value is trimmed of
        // blanks.
        std::size_t colon = line.find(':');
        if (line.empty() || colon == std::string_view::npos)
            continue;
        request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(Trimmed(line.substr(colon + 1))));
    }
}

// The start offset of "Range: bytes=N-", when the request has one.
std::optional<std::size_t> RangeStart(const HttpRequest& request)
{
    std::string range = request.Header("Range");
    if (range.rfind("bytes=", 0) != 0)
        return std::nullopt;
    char* end = nullptr;
    // Only the start of the range is read: "bytes=400-" and "bytes=400-499" both give 400, while
    // "bytes=-500" gives nothing.
    unsigned long long start = std::strtoull(range.c_str() + 6, &end, 10);
    if (end == range.c_str() + 6 || *end != '-')
        return std::nullopt;
    return static_cast<std::size_t>(start);
}

std::string StatusLine(int status, const std::string& reason)
{
    std::string line = "HTTP/1.1 " + std::to_string(status);
    if (!reason.empty())
        line += " " + reason;
    return line + "\r\n";
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
    : LoopbackHttpServer(0)
{
}

LoopbackHttpServer::LoopbackHttpServer(std::uint16_t port)
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        throw std::runtime_error("loopback server: no socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With port 0 the kernel picks the port, and getsockname then reads back the one actually
    // bound.
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(m_listener, 64) != 0
        || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(m_listener);
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    Stop();
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackHttpServer::Route(const std::string& path, std::vector<HttpReply> replies)
{
    // The script, its counter and its lock are shared, so every copy of the handler advances one
    // sequence, including the copies ReplyFor takes under m_mutex.
    auto script = std::make_shared<std::vector<HttpReply>>(std::move(replies));
    auto next = std::make_shared<std::size_t>(0);
    // The handler runs under no lock of ours, so it keeps its own.
    auto lock = std::make_shared<std::mutex>();
    Route(path, HttpHandler([script, next, lock](const HttpRequest&) {
        std::lock_guard guard(*lock);
        if (script->empty())
            return HttpReply::Status(404, "Not Found");
        // The index stops at the last reply: with two replies, requests one, two and three get the
        // first, the second and the second again. An empty script gives 404.
        std::size_t index = std::min(*next, script->size() - 1);
        ++*next;
        return (*script)[index];
    }));
}

void LoopbackHttpServer::Route(const std::string& path, HttpReply reply)
{
    Route(path, std::vector<HttpReply> { std::move(reply) });
}

void LoopbackHttpServer::Route(const std::string& path, HttpHandler handler)
{
    std::lock_guard guard(m_mutex);
    m_routes[path] = std::move(handler);
}

void LoopbackHttpServer::Fallback(HttpHandler handler)
{
    std::lock_guard guard(m_mutex);
    m_fallback = std::move(handler);
}

std::vector<HttpRequest> LoopbackHttpServer::Requests() const
{
    std::lock_guard guard(m_mutex);
    return m_requests;
}

std::size_t LoopbackHttpServer::RequestCount() const
{
    std::lock_guard guard(m_mutex);
    return m_requests.size();
}

void LoopbackHttpServer::ClearRequests()
{
    std::lock_guard guard(m_mutex);
    m_requests.clear();
}

void LoopbackHttpServer::Stop()
{
    // The exchange lets Stop run only once, so the destructor does nothing after an explicit Stop.
    if (m_stopping.exchange(true))
        return;
    // The acceptor is joined before the workers are taken, so no worker can be added after the
    // move.
    if (m_acceptor.joinable())
        m_acceptor.join();
    close(m_listener);
    std::map<std::thread::id, std::thread> workers;
    {
        std::lock_guard guard(m_mutex);
        // Shutting down the live sockets makes pending sends fail and lets each client see the
        // close at once.
        for (int connection : m_connections)
            shutdown(connection, SHUT_RDWR);
        // Workers are joined outside the lock, because each Serve takes m_mutex as it ends.
        workers = std::move(m_workers);
    }
    for (auto& [id, worker] : workers)
        worker.join();
}

void LoopbackHttpServer::AcceptLoop()
{
    while (!m_stopping) {
        pollfd ready { m_listener, POLLIN, 0 };
        if (poll(&ready, 1, kPollSliceMs) <= 0)
            continue;
        int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Reaping happens under the same lock Serve takes to report itself, so a finished id is
        // already in m_workers when it is reaped.
        std::lock_guard guard(m_mutex);
        for (std::thread::id finished : m_finished) {
            auto worker = m_workers.find(finished);
            if (worker != m_workers.end()) {
                worker->second.join();
                m_workers.erase(worker);
            }
        }
        m_finished.clear();
        // The socket is listed before its thread starts, so the erase at the end of Serve finds
        // it.
        m_connections.push_back(connection);
        std::thread worker([this, connection] { Serve(connection); });
        const std::thread::id id = worker.get_id();
        m_workers.emplace(id, std::move(worker));
    }
}

// Returns true once the whole duration has passed and false as soon as the server is stopping; a
// zero duration returns true at once unless the server is stopping.
bool LoopbackHttpServer::SleepUnlessStopped(std::chrono::milliseconds duration) const
{
    auto deadline = std::chrono::steady_clock::now() + duration;
    while (!m_stopping) {
        auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::milliseconds(0))
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(kPollSliceMs)));
    }
    return false;
}

bool LoopbackHttpServer::SendAll(int connection, std::string_view bytes) const
{
    while (!bytes.empty() && !m_stopping) {
        // MSG_NOSIGNAL makes a write to a client that has closed return an error instead of
        // raising SIGPIPE.
        ssize_t sent = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return bytes.empty();
}

void LoopbackHttpServer::WaitForPeerClose(int connection) const
{
    // Whatever the client still sends is discarded; only its close, an error or Stop ends the
    // wait.
    char scratch[4096];
    while (!m_stopping) {
        pollfd ready { connection, POLLIN, 0 };
        if (poll(&ready, 1, kPollSliceMs) <= 0)
            continue;
        if (recv(connection, scratch, sizeof scratch, 0) <= 0)
            return;
    }
}

void LoopbackHttpServer::Serve(int connection)
{
    HttpRequest request;
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = std::string::npos;
    char buffer[16384];
    // wanted stays npos until a blank line ends the head. It then covers the head, the four bytes
    // of CR LF CR LF and Content-Length: a head ending at 100 with Content-Length 20 gives 124.
    while (!m_stopping && request.raw.size() < wanted) {
        pollfd ready { connection, POLLIN, 0 };
        if (poll(&ready, 1, kPollSliceMs) <= 0)
            continue;
        ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        std::size_t room = kRequestCaptureLimit - request.raw.size();
        request.raw.append(buffer, std::min(room, static_cast<std::size_t>(got)));
        if (static_cast<std::size_t>(got) > room) {
            request.truncated = true;
            break;
        }
        if (headEnd == std::string::npos) {
            headEnd = request.raw.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                ParseHead(request, std::string_view(request.raw).substr(0, headEnd));
                std::string length = request.Header("Content-Length");
                // A missing or non-numeric Content-Length counts as 0.
                wanted = headEnd + 4 + (length.empty() ? 0 : std::strtoull(length.c_str(), nullptr, 10));
            }
        }
    }
    if (headEnd != std::string::npos)
        request.body = request.raw.substr(std::min(request.raw.size(), headEnd + 4));

    bool complete = headEnd != std::string::npos && request.raw.size() >= wanted;
    // A request without a full head and body gets no reply, only the close.
    HttpReply reply = complete ? ReplyFor(request) : HttpReply::Drop();
    {
        std::lock_guard guard(m_mutex);
        // The request is recorded before the reply goes out, so once a client has its reply,
        // Requests() already shows the request.
        if (m_requests.size() < kKeptRequests)
            m_requests.push_back(request);
    }
    if (complete)
        Send(connection, request, reply);

    std::lock_guard guard(m_mutex);
    // The socket leaves the list before it is closed, so Stop never shuts down a descriptor number
    // that has already been reused.
    m_connections.erase(std::find(m_connections.begin(), m_connections.end(), connection));
    close(connection);
    m_finished.push_back(std::this_thread::get_id());
}

HttpReply LoopbackHttpServer::ReplyFor(const HttpRequest& request)
{
    HttpHandler handler;
    {
        std::lock_guard guard(m_mutex);
        auto route = m_routes.find(request.path);
        // The handler is copied under the lock and run outside it, so a slow handler does not
        // block other connections and a handler may call the server's own members.
        handler = route != m_routes.end() ? route->second : m_fallback;
    }
    return handler ? handler(request) : HttpReply::Status(404, "Not Found");
}

void LoopbackHttpServer::Send(int connection, const HttpRequest& request, const HttpReply& scripted) const
{
    HttpReply reply = scripted;
    if (reply.ranges) {
        // An If-Range naming another version asks for the whole body.
        std::optional<std::size_t> start;
        if (!request.HasHeader("If-Range") || request.Header("If-Range") == reply.HeaderValue("Last-Modified"))
            start = RangeStart(request);
        std::string size = std::to_string(reply.body.size());
        if (start && *start >= reply.body.size()) {
            reply.status = 416;
            reply.reason = "Requested Range Not Satisfiable";
            reply.Header("Content-Range", "bytes */" + size);
            reply.body.clear();
        } else if (start) {
            reply.status = 206;
            reply.reason = "Partial Content";
            reply.Header("Content-Range", "bytes " + std::to_string(*start) + "-" + std::to_string(reply.body.size() - 1) + "/" + size);
            reply.body.erase(0, *start);
        }
    }
    std::string head;
    if (reply.rawHead) {
        head = *reply.rawHead;
    } else {
        head = StatusLine(reply.status, reply.reason);
        for (const auto& [name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        if (reply.contentLength)
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += "\r\n";
    }
    if (!SleepUnlessStopped(reply.delay) || !SendAll(connection, head))
        return;
    std::string_view body = reply.body;
    if (reply.bodyLimit)
        body = body.substr(0, *reply.bodyLimit);
    // A pieceBytes of 0 sends the body as one piece. A 10-byte body in pieces of 4 goes out as 4,
    // 4 and 2 bytes, with pace only between pieces.
    std::size_t piece = reply.pieceBytes == 0 ? body.size() : reply.pieceBytes;
    while (!body.empty()) {
        std::string_view part = body.substr(0, piece);
        if (!SendAll(connection, part))
            return;
        body.remove_prefix(part.size());
        if (!body.empty() && !SleepUnlessStopped(reply.pace))
            return;
    }
    // Stall applies only when a body limit is set; in every other case, returning lets Serve close
    // the socket.
    if (reply.bodyLimit && reply.cut == HttpCut::Stall)
        WaitForPeerClose(connection);
}

} // namespace testsupport
