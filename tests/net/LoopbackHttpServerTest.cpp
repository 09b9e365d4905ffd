/*
 * Exercises the loopback HTTP test server over real TCP. Each test registers routes (a fixed
 * reply, a list of replies served in turn, or a handler function), sends raw request bytes through
 * Exchange and compares every byte the server wrote before closing. Requests() and RequestCount()
 * expose what the server captured, and the tests check them after the exchanges. Exchange only
 * returns once the server closes the connection, because it reads until recv stops giving data.
 */
#include "tests/support/http/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;

// Sends `request` and returns everything the server sent until it closed.
std::string Exchange(const LoopbackHttpServer& server, const std::string& request)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // EXPECT rather than ASSERT keeps the helper returning a string; after a failed connect, recv
    // fails at once and the answer stays empty.
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // MSG_NOSIGNAL stops a peer that has already closed from raising SIGPIPE and killing the test
    // process; the whole request must go out in one call.
    EXPECT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return answer;
}

TEST(LoopbackHttpServer, AnswersRoutesAndCapturesRequestsVerbatim)
{
    LoopbackHttpServer server;
    server.Route("/a.txt", HttpReply::File("hello", 0).Header("X-Test", "1"));
    std::string request = "GET /a.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=2-\r\n\r\n";
    // Range bytes=2- over the 5-byte body gives 206 with offsets 2 through 4 of 5, so
    // Content-Length is 3 and the body is llo; the route's extra header sits between Last-Modified
    // and the range headers.
    EXPECT_EQ(Exchange(server, request),
        "HTTP/1.1 206 Partial Content\r\nLast-Modified: Thu, 01 Jan 1970 00:00:00 GMT\r\nX-Test: 1\r\n"
        "Content-Range: bytes 2-4/5\r\nContent-Length: 3\r\n\r\nllo");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].raw, request);
    EXPECT_EQ(requests[0].method, "GET");
    // Header finds the name regardless of case, so range matches the Range line kept verbatim in
    // raw.
    EXPECT_EQ(requests[0].Header("range"), "bytes=2-");
}

TEST(LoopbackHttpServer, ScriptsRepliesInTurnAndMatchesProxyTargets)
{
    LoopbackHttpServer server;
    HttpReply cut = HttpReply::Status(200, "OK");
    cut.body = "0123456789";
    // Only the first 4 body bytes are sent while Content-Length still announces all 10, which
    // looks like a connection cut mid-body.
    cut.bodyLimit = 4;
    // Replies are used one per request, and once the list runs out the last one keeps being
    // served, as the third exchange shows.
    server.Route("/x", std::vector<HttpReply> { cut, HttpReply::Redirect(302, "/y") });
    std::string proxyForm = "GET http://example.invalid:81/x HTTP/1.1\r\n\r\n";
    EXPECT_EQ(Exchange(server, proxyForm), "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123");
    EXPECT_EQ(Exchange(server, proxyForm), "HTTP/1.1 302 Found\r\nLocation: /y\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(Exchange(server, proxyForm), "HTTP/1.1 302 Found\r\nLocation: /y\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(Exchange(server, "GET /nothing HTTP/1.1\r\n\r\n"), "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    // The absolute-form proxy target is captured and routed by its path alone.
    EXPECT_EQ(server.Requests()[0].path, "/x");
}

TEST(LoopbackHttpServer, ReadsBodiesAndServesHandlers)
{
    LoopbackHttpServer server;
    server.Route("/post", [](const testsupport::HttpRequest& request) {
        HttpReply reply;
        reply.body = "got " + request.body;
        return reply;
    });
    // The server reads the 6 body bytes named by Content-Length, and the handler's default reply
    // is 200 OK with a 10-byte body.
    EXPECT_EQ(Exchange(server, "POST /post HTTP/1.1\r\nContent-Length: 6\r\n\r\ndata=1"),
        "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\ngot data=1");
}

TEST(LoopbackHttpServer, StopEndsStalledConnections)
{
    auto server = std::make_unique<LoopbackHttpServer>();
    server->Route("/stall", HttpReply::Silence());
    // The client needs its own thread because Exchange blocks until the server closes; an empty
    // answer shows that Stop closed the connection without writing.
    std::thread client([&] { EXPECT_EQ(Exchange(*server, "GET /stall HTTP/1.1\r\n\r\n"), ""); });
    // Waits until the request is captured, so Stop runs while the connection is stalled rather
    // than before it arrives.
    while (server->RequestCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server->Stop();
    client.join();
}

} // namespace
