/*
 * Drives CHttpDownload against an in-process loopback HTTP server whose routes replay scripted
 * replies or handlers. Each test routes paths on m_server, runs Download, then checks the server's
 * recorded requests, the result code, and the target and its ".down" partial in a per-test scratch
 * folder. The cases cover the exact request bytes, one result per reachable outcome, resuming
 * through Range and If-Range, malformed heads, redirects, credentials and cancellation. SetUp
 * moves the time zone off UTC so date handling must work in GMT. It also maps two names to
 * loopback so cross-host redirects stay on the same server.
 */
#include "net/download/HttpDownload.h"

#include "net/download/DownloadFiles.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/http/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using testsupport::PatternBody;
using testsupport::ReadFile;
using testsupport::WriteFile;
using testsupport::HttpCut;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackHttpServer;

// Last-Modified of the served files. If-Range must carry HttpDate(kModified) for partials stamped
// with it; kChanged is one hour later.
constexpr std::time_t kModified = 1'780'000'000;

class HttpDownloadTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // HTTP dates are GMT whatever the local zone; run in the users' (UTC+8).
        setenv("TZ", "CST-8", 1);
        tzset();
        // Both names reach the same loopback server, so a redirect between them changes only the
        // host name.
        m_resolver.Add("a.example", testsupport::Loopback());
        m_resolver.Add("b.example", testsupport::Loopback());
    }

    CString Url(const std::string& path) const { return CString(m_server.Url(path)); }
    CString Target() const { return m_folder.File("target.bin"); }
    // The downloader's partial file: the target name with ".down" appended.
    CString Partial() const { return Target() + ".down"; }
    bool PartialExists() const { return std::filesystem::exists(Partial().GetString()); }

    LoopbackHttpServer m_server;
    testsupport::ScratchFolder m_folder;
    testsupport::FakeResolver m_resolver;
};

const std::string kRequestTail = "Accept: */*\r\nCache-Control: no-cache\r\nConnection: Keep-Alive\r\n"
                                 "Host: 127.0.0.1\r\nPragma: no-cache\r\n";

TEST_F(HttpDownloadTest, SendsTheExactRequestBytes)
{
    struct Case {
        const char* name;
        std::function<void(CHttpDownload&, HttpDownloadTest&)> setup;
        bool proxy;
        BOOL force;
        std::string expected;
    };
    const std::string path = "/dir/a%20b.bin";
    const std::string agent = "User-Agent: HttpDownload/2.0\r\n\r\n";
    const std::string range = "Range: bytes=5-\r\nIf-Range: " + testsupport::HttpDate(kModified) + "\r\n";
    auto none = [](CHttpDownload&, HttpDownloadTest&) {};
    // A 5-byte partial stamped kModified, which is why range reads "bytes=5-".
    auto partial = [](CHttpDownload&, HttpDownloadTest& test) { testsupport::WritePartialFile(test.Partial(), "12345", kModified); };
    auto serverLogin = [](CHttpDownload& download, HttpDownloadTest&) { download.SetServerAuthentication(TRUE, "user", "pa:ss"); };
    auto proxyLogin = [](CHttpDownload& download, HttpDownloadTest&) { download.SetProxyAuthentication(TRUE, "proxy", "secret"); };
    const Case kCases[] = {
        { "direct", none, false, FALSE, "GET " + path + " HTTP/1.1\r\n" + kRequestTail + agent },
        { "direct with range", partial, false, FALSE, "GET " + path + " HTTP/1.1\r\n" + kRequestTail + range + agent },
        { "forced ignores the partial file", partial, false, TRUE, "GET " + path + " HTTP/1.1\r\n" + kRequestTail + agent },
        { "direct with authorization", serverLogin, false, FALSE,
            "GET " + path + " HTTP/1.1\r\nAuthorization: Basic dXNlcjpwYTpzcw==\r\n" + kRequestTail + agent },
        { "proxy form", none, true, FALSE, "GET http://127.0.0.1:PORT" + path + " HTTP/1.1\r\n" + kRequestTail + agent },
        { "proxy form with range", partial, true, FALSE,
            "GET http://127.0.0.1:PORT" + path + " HTTP/1.1\r\n" + kRequestTail + range + agent },
        { "proxy form with both logins", [](CHttpDownload& download, HttpDownloadTest& test) {
             download.SetProxyAuthentication(TRUE, "proxy", "secret");
             download.SetServerAuthentication(TRUE, "user", "pa:ss"); }, true, FALSE,
            "GET http://127.0.0.1:PORT" + path + " HTTP/1.1\r\nProxy-Authorization: Basic cHJveHk6c2VjcmV0\r\n"
                "Authorization: Basic dXNlcjpwYTpzcw==\r\n" + kRequestTail + agent },
        { "proxy login is not sent directly", proxyLogin, false, FALSE, "GET " + path + " HTTP/1.1\r\n" + kRequestTail + agent },
    };
    // Every row gets the same 16-byte file. The server answers the 5-byte partial's range, so
    // every row ends DONE.
    m_server.Route(path, HttpReply::File("0123456789abcdef", kModified));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Partial, target and request log are reset so each row yields exactly one request of its
        // own.
        std::filesystem::remove(Partial().GetString());
        std::filesystem::remove(Target().GetString());
        m_server.ClearRequests();
        CHttpDownload download;
        c.setup(download, *this);
        if (c.proxy)
            download.SetProxy(PROXY_HTTP, "127.0.0.1", m_server.Port());
        // The space in the path must be sent as %20.
        EXPECT_EQ(download.Download(Url("/dir/a b.bin"), Target(), c.force), DOWNLOAD_DONE);
        auto requests = m_server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        std::string expected = c.expected;
        // The server's port is known only at run time, so the placeholder is filled in here.
        if (auto at = expected.find("PORT"); at != std::string::npos)
            expected.replace(at, 4, std::to_string(m_server.Port()));
        EXPECT_EQ(requests[0].raw, expected);
    }
}

TEST_F(HttpDownloadTest, LandsTheBodyWithItsModificationTime)
{
    std::string body = PatternBody(50000);
    m_server.Route("/f.bin", HttpReply::File(body, kModified));
    CHttpDownload download;
    ASSERT_EQ(download.Download(Url("/f.bin"), Target(), FALSE), DOWNLOAD_DONE);
    EXPECT_TRUE(ReadFile(Target()) == body);
    EXPECT_EQ(net::DownloadFileModifiedTime(Target()), kModified);
    EXPECT_FALSE(PartialExists());
    EXPECT_EQ(download.TotalLength(), 50000);
    EXPECT_EQ(download.LastModified(), kModified);

    // RequestCount ends at 3, so even the DOWNLOAD_CURRENT answer came from asking the server, not
    // from looking at the local file alone.
    EXPECT_EQ(download.Download(Url("/f.bin"), Target(), FALSE), DOWNLOAD_CURRENT);
    EXPECT_EQ(download.Download(Url("/f.bin"), Target(), TRUE), DOWNLOAD_DONE);
    EXPECT_EQ(m_server.RequestCount(), 3u);
}

// One row per reachable result, each with the script that reaches it.
TEST_F(HttpDownloadTest, EndsInEveryResult)
{
    // url empty means the served "/f". requests is the number of requests the server must record,
    // and partialAfter whether the .down file must remain.
    struct Case {
        const char* name;
        std::vector<HttpReply> replies;
        std::function<void(CHttpDownload&, HttpDownloadTest&)> setup;
        CString url; // empty: the served "/f"
        int expected;
        std::size_t requests;
        bool partialAfter;
    };
    std::string body = PatternBody(30000);
    auto none = [](CHttpDownload&, HttpDownloadTest&) {};
    // Builds a setup that calls SetRetry with the given mode and maximum and 0 as its middle
    // argument.
    auto retry = [](int mode, int maximum) {
        return [=](CHttpDownload& download, HttpDownloadTest&) { download.SetRetry(mode, 0, maximum); };
    };
    HttpReply cut = HttpReply::File(body, kModified);
    // Only the first 12000 of 30000 body bytes are sent.
    cut.bodyLimit = 12000;
    HttpReply raw = HttpReply::Status(200, "OK");
    HttpReply endless = raw;
    endless.rawHead = "HTTP/1.1 200 OK\r\n" + std::string(200000, 'x') + "\r\n\r\n";
    HttpReply nulls = raw;
    nulls.rawHead = "HTTP/1.1 200 OK\r\n";
    // Each padding line is 7 + 1000 + 2 = 1009 bytes after the 17-byte status line, so 992 lines
    // are added (1'000'945 bytes) before the valid Content-Length. The head must be refused even
    // though it would end correctly.
    while (nulls.rawHead->size() < 1'000'000)
        *nulls.rawHead += "X-Pad: " + std::string(1000, '\0') + "\r\n";
    *nulls.rawHead += "Content-Length: 4\r\n\r\n";
    nulls.body = "abcd";
    HttpReply noLength = raw;
    noLength.contentLength = false;
    HttpReply noReason = raw;
    noReason.rawHead = "HTTP/1.1 200\r\nContent-Length: 4\r\n\r\n";
    noReason.body = "abcd";
    HttpReply garbage = raw;
    // The explicit length keeps the embedded NUL byte, which would otherwise end the string early.
    garbage.rawHead = std::string("\x16\x03\x01\x00\xa5\r\n\r\n", 9);
    HttpReply unavailable = HttpReply::Status(503, "Service Unavailable");
    HttpReply zero = HttpReply::File("", kModified);
    // Without retry settings a lone 503 ends after one request, yet after a cut transfer it is
    // followed by another request. A counted maximum of 2 gives 4 requests in all. The
    // self-redirect loop ends after 11 requests.
    const Case kCases[] = {
        { "done", { HttpReply::File(body, kModified) }, none, "", DOWNLOAD_DONE, 1, false },
        { "scheme-less URL", { HttpReply::File(body, kModified) }, none, CString(m_server.Url("/f").substr(7)), DOWNLOAD_DONE, 1, false },
        { "empty URL", {}, none, " \t ", DOWNLOAD_EMPTY_URL, 0, false },
        { "scheme and host alone", {}, none, "http://127.0.0.1", DOWNLOAD_BAD_URL, 0, false },
        { "other scheme", {}, none, "ftp://127.0.0.1/f", DOWNLOAD_BAD_URL, 0, false },
        { "zero length", { zero }, none, "", DOWNLOAD_ZERO_LENGTH, 1, false },
        { "not found", { HttpReply::Status(404, "Not Found") }, none, "", DOWNLOAD_HTTP_FAILURE, 1, false },
        { "no content length", { noLength }, none, "", DOWNLOAD_HTTP_FAILURE, 1, false },
        { "no reason phrase", { noReason }, none, "", DOWNLOAD_HTTP_FAILURE, 1, false },
        { "garbage head", { garbage }, none, "", DOWNLOAD_HTTP_FAILURE, 1, false },
        { "endless head", { endless }, none, "", DOWNLOAD_HTTP_FAILURE, 1, false },
        { "endless head of NUL bytes", { nulls }, none, "", DOWNLOAD_HTTP_FAILURE, 1, false },
        { "unavailable", { unavailable }, none, "", DOWNLOAD_NETWORK_FAILURE, 1, false },
        { "closed without a reply", { HttpReply::Drop() }, none, "", DOWNLOAD_NETWORK_FAILURE, 1, false },
        { "unavailable, restart after a cut", { cut, unavailable, HttpReply::File(body, kModified) }, none, "", DOWNLOAD_DONE, 3, false },
        { "retries used up", { unavailable }, retry(RETRY_COUNTED, 2), "", DOWNLOAD_RETRIES_USED, 4, false },
        { "retries succeed", { unavailable, unavailable, HttpReply::File(body, kModified) }, retry(RETRY_COUNTED, 2), "", DOWNLOAD_DONE, 3, false },
        { "endless retries succeed", { unavailable, unavailable, unavailable, HttpReply::File(body, kModified) }, retry(RETRY_ENDLESS, 0), "", DOWNLOAD_DONE, 4, false },
        { "unknown retry mode", { unavailable }, retry(5, 0), "", DOWNLOAD_BAD_RETRY_MODE, 1, false },
        { "redirect loop", { HttpReply::Redirect(302, "/f") }, none, "", DOWNLOAD_HTTP_FAILURE, 11, false },
        { "redirect to another scheme", { HttpReply::Redirect(301, "ftp://127.0.0.1/f") }, none, "", DOWNLOAD_HTTP_FAILURE, 1, false },
        { "partial cannot be opened", { HttpReply::File(body, kModified) }, none, "", DOWNLOAD_PARTIAL_UNOPENED, 1, false },
        { "target cannot be replaced", { HttpReply::File(body, kModified) }, none, "", DOWNLOAD_TARGET_UNREPLACED, 1, true },
        { "broken transfers resume", { cut, cut, HttpReply::File(body, kModified) }, none, "", DOWNLOAD_DONE, 3, false },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // remove_all, because the "target cannot be replaced" row leaves a directory at the target
        // path.
        std::filesystem::remove_all(Target().GetString());
        std::filesystem::remove(Partial().GetString());
        m_server.Route("/f", c.replies);
        m_server.ClearRequests();
        CHttpDownload download;
        download.SetTimeouts(2000, 2000, 2000);
        c.setup(download, *this);
        CString target = Target();
        if (std::string(c.name) == "partial cannot be opened")
            target = m_folder.File("missing/target.bin");
        if (std::string(c.name) == "target cannot be replaced") {
            // A non-empty directory in the target's place cannot be replaced by the finished file,
            // which then stays as the partial.
            std::filesystem::create_directories(std::filesystem::path(Target().GetString()) / "inside");
        }
        EXPECT_EQ(download.Download(c.url.IsEmpty() ? Url("/f") : c.url, target, FALSE), c.expected);
        EXPECT_EQ(m_server.RequestCount(), c.requests);
        EXPECT_EQ(PartialExists(), c.partialAfter);
        if (c.expected == DOWNLOAD_DONE) {
            EXPECT_TRUE(ReadFile(Target()) == body);
        }
    }
}

TEST_F(HttpDownloadTest, TargetPathMustNotBeEmpty)
{
    CHttpDownload download;
    // A target of only spaces counts as empty and is refused before any request.
    EXPECT_EQ(download.Download(Url("/f"), "  ", FALSE), DOWNLOAD_EMPTY_TARGET);
    EXPECT_EQ(m_server.RequestCount(), 0u);
}

TEST_F(HttpDownloadTest, ResumesCutTransfersAtSeveralOffsets)
{
    std::string body = PatternBody(40000);
    // Offsets straddle 10240 (10239, 10240, 10241) and the file's ends: 1 byte in, and one byte
    // short of 40000.
    for (std::size_t offset : { std::size_t(1), std::size_t(10239), std::size_t(10240), std::size_t(10241), std::size_t(39999) }) {
        SCOPED_TRACE(offset);
        std::filesystem::remove(Target().GetString());
        HttpReply cut = HttpReply::File(body, kModified);
        cut.bodyLimit = offset;
        m_server.Route("/f", std::vector<HttpReply> { cut, HttpReply::File(body, kModified) });
        m_server.ClearRequests();
        CHttpDownload download;
        ASSERT_EQ(download.Download(Url("/f"), Target(), FALSE), DOWNLOAD_DONE);
        EXPECT_TRUE(ReadFile(Target()) == body);
        auto requests = m_server.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_FALSE(requests[0].HasHeader("Range"));
        EXPECT_EQ(requests[1].Header("Range"), "bytes=" + std::to_string(offset) + "-");
        EXPECT_TRUE(download.IsResuming());
        // TotalLength reports the whole file, 40000, not the bytes still owed after the offset.
        EXPECT_EQ(download.TotalLength(), 40000);
    }
}

TEST_F(HttpDownloadTest, ResumesAfterAStall)
{
    std::string body = PatternBody(25000);
    HttpReply stall = HttpReply::File(body, kModified);
    stall.bodyLimit = 9000;
    // The server stops sending after 9000 bytes but keeps the connection open.
    stall.cut = HttpCut::Stall;
    m_server.Route("/f", std::vector<HttpReply> { stall, HttpReply::File(body, kModified) });
    CHttpDownload download;
    // The shorter 200 ms setting lets the stalled transfer end quickly; the resume must start
    // where the stall left off.
    download.SetTimeouts(2000, 200, 2000);
    ASSERT_EQ(download.Download(Url("/f"), Target(), FALSE), DOWNLOAD_DONE);
    EXPECT_TRUE(ReadFile(Target()) == body);
    EXPECT_EQ(m_server.Requests().at(1).Header("Range"), "bytes=9000-");
}

TEST_F(HttpDownloadTest, FullAnswerToARangeRewritesThePartialFile)
{
    std::string body = PatternBody(20000);
    // Written without a time stamp, yet still asked for from byte 7000. The server ignores ranges
    // and answers with the whole file, which must overwrite the 'Z' bytes from the start, so
    // IsResuming ends false.
    WriteFile(Partial(), std::string(7000, 'Z'));
    HttpReply full = HttpReply::File(body, kModified);
    full.ranges = false;
    m_server.Route("/f", full);
    CHttpDownload download;
    ASSERT_EQ(download.Download(Url("/f"), Target(), FALSE), DOWNLOAD_DONE);
    EXPECT_EQ(m_server.Requests().at(0).Header("Range"), "bytes=7000-");
    EXPECT_TRUE(ReadFile(Target()) == body);
    EXPECT_FALSE(download.IsResuming());
}

TEST_F(HttpDownloadTest, ForeignRangeStartsOverWithoutRange)
{
    std::string body = PatternBody(20000);
    testsupport::WritePartialFile(Partial(), std::string(7000, 'Z'), kModified);
    HttpReply wrong = HttpReply::Status(206, "Partial Content");
    wrong.body = body.substr(5000);
    wrong.Header("Last-Modified", testsupport::HttpDate(kModified));
    // The range starts at 5000 while the partial holds 7000 bytes. The downloader must drop it and
    // ask again without Range, making 2 requests.
    wrong.Header("Content-Range", "bytes 5000-19999/20000");
    m_server.Route("/f", std::vector<HttpReply> { wrong, HttpReply::File(body, kModified) });
    CHttpDownload download;
    ASSERT_EQ(download.Download(Url("/f"), Target(), FALSE), DOWNLOAD_DONE);
    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].HasHeader("Range"));
    EXPECT_TRUE(ReadFile(Target()) == body);
}

// A partial file is continued only with the bytes of the file it came from:
// the request names that file's Last-Modified in If-Range, and a range
// answer must carry the same Last-Modified.
TEST_F(HttpDownloadTest, ResumesOnlyTheFileThePartialCameFrom)
{
    constexpr std::time_t kChanged = kModified + 3600;
    const std::string oldBody = PatternBody(30000);
    const std::string newBody = std::string(30000, 'n');
    // Builds a handler that answers any Range with bytes 12000 on of the new body. Last-Modified
    // is included only when lastModified is given, which lets the downloader see whether the range
    // belongs to its partial.
    auto ignoringIfRange = [&](std::optional<std::time_t> lastModified) {
        return [=](const HttpRequest& request) {
            if (!request.HasHeader("Range"))
                return HttpReply::File(newBody, kChanged);
            HttpReply rest = HttpReply::Status(206, "Partial Content");
            rest.body = newBody.substr(12000);
            rest.Header("Content-Range", "bytes 12000-29999/30000");
            if (lastModified)
                rest.Header("Last-Modified", testsupport::HttpDate(*lastModified));
            return rest;
        };
    };
    struct Case {
        const char* name;
        std::time_t partialFrom;
        std::function<HttpReply(const HttpRequest&)> server;
        std::string body;
        std::size_t requests;
        bool resumed;
    } const kCases[] = {
        { "same file", kModified, [&](const HttpRequest&) { return HttpReply::File(oldBody, kModified); }, oldBody, 1, true },
        { "changed, the server honours If-Range", kModified,
            [&](const HttpRequest&) { return HttpReply::File(newBody, kChanged); }, newBody, 1, false },
        { "changed, the server ignores If-Range", kModified, ignoringIfRange(kChanged), newBody, 2, false },
        { "range without Last-Modified", kChanged, ignoringIfRange(std::nullopt), newBody, 2, false },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Target().GetString());
        // The partial is always the first 12000 bytes of the old body; only its time stamp differs
        // between rows.
        testsupport::WritePartialFile(Partial(), oldBody.substr(0, 12000), c.partialFrom);
        m_server.Route("/f", c.server);
        m_server.ClearRequests();
        CHttpDownload download;
        ASSERT_EQ(download.Download(Url("/f"), Target(), FALSE), DOWNLOAD_DONE);
        EXPECT_TRUE(ReadFile(Target()) == c.body);
        auto requests = m_server.Requests();
        ASSERT_EQ(requests.size(), c.requests);
        // If-Range must carry the partial's own time stamp, whichever file the server now holds.
        EXPECT_EQ(requests[0].Header("If-Range"), testsupport::HttpDate(c.partialFrom));
        if (requests.size() > 1) {
            // A rejected range answer must be followed by a full request without Range, never a
            // second attempt at a range.
            EXPECT_FALSE(requests[1].HasHeader("Range"));
        }
        EXPECT_EQ(download.IsResuming(), c.resumed);
    }
}

// Runs the download on a thread of its own and cancels it when it has not
// ended within `limit`, so a download that would never return fails the
// test with DOWNLOAD_CANCELLED instead of hanging it.
int DownloadWithin(CHttpDownload& download, const CString& url, const CString& target, std::chrono::seconds limit)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    // Stays -1 unless the worker stores Download's result. done and result are only touched under
    // mutex.
    int result = -1;
    std::thread worker([&] {
        int got = download.Download(url, target, FALSE);
        std::lock_guard guard(mutex);
        result = got;
        done = true;
        ended.notify_one();
    });
    {
        std::unique_lock lock(mutex);
        // The predicate covers a worker that finished before the wait began, as well as spurious
        // wakeups. Cancel runs on this thread while Download is still running on the worker.
        if (!ended.wait_for(lock, limit, [&] { return done; }))
            download.Cancel();
    }
    // Joined before returning, since the worker holds references to this frame's locals.
    worker.join();
    return result;
}

// Servers that never deliver the whole file: every new request starts the
// file again from the same place, so it never grows past the size it once
// reached, and the download gives up instead of asking for ever.
TEST_F(HttpDownloadTest, EndsAgainstServersThatNeverDeliver)
{
    const std::string body = PatternBody(30000);
    HttpReply fullAndCut = HttpReply::File(body, kModified);
    fullAndCut.ranges = false;
    // Every answer is a 200 that sends only the first 5000 of 30000 bytes, so a resume never gets
    // further.
    fullAndCut.bodyLimit = 5000;
    HttpReply overstated = HttpReply::Status(200, "OK");
    // Claims 30000 bytes but sends 12000. A resumption then gets 416, so the partial never grows
    // past 12000.
    overstated.rawHead = "HTTP/1.1 200 OK\r\nContent-Length: 30000\r\n\r\n";
    overstated.body = body.substr(0, 12000);
    struct Case {
        const char* name;
        std::function<HttpReply(const HttpRequest&)> server;
    } const kCases[] = {
        { "answers a range with 200 and cuts the body", [&](const HttpRequest&) { return fullAndCut; } },
        { "overstates Content-Length and answers 416 to the resumption", [&](const HttpRequest& request) {
             return request.HasHeader("Range") ? HttpReply::Status(416, "Requested Range Not Satisfiable") : overstated;
         } },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Only the partial needs removing, because neither case ever creates the target.
        std::filesystem::remove(Partial().GetString());
        m_server.Route("/f", c.server);
        m_server.ClearRequests();
        CHttpDownload download;
        EXPECT_EQ(DownloadWithin(download, Url("/f"), Target(), std::chrono::seconds(20)), DOWNLOAD_NETWORK_FAILURE);
        // Both servers must be given up on after exactly 21 requests, well inside the 20-second
        // limit.
        EXPECT_EQ(m_server.RequestCount(), 21u);
        EXPECT_FALSE(std::filesystem::exists(Target().GetString()));
    }
}

TEST_F(HttpDownloadTest, ReadsNoMoreThanTheResponseOwes)
{
    HttpReply longer = HttpReply::Status(200, "OK");
    longer.rawHead = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
    // Bytes past Content-Length must not reach the file; the target holds only "12345".
    longer.body = "12345 and more that is not the file";
    m_server.Route("/f", longer);
    CHttpDownload download;
    ASSERT_EQ(download.Download(Url("/f"), Target(), FALSE), DOWNLOAD_DONE);
    EXPECT_EQ(ReadFile(Target()), "12345");
}

TEST_F(HttpDownloadTest, JoinsHeadLinesLongerThanAPiece)
{
    for (std::size_t length : { std::size_t(1022), std::size_t(1023), std::size_t(1024), std::size_t(5000) }) {
        SCOPED_TRACE(length);
        std::filesystem::remove(Target().GetString());
        // "X-Pad: " is 7 characters, so the whole line is exactly length bytes before its CRLF.
        // For example, 1024 gives 7 + 1017 'p'.
        std::string line = "X-Pad: " + std::string(length - 7, 'p');
        HttpReply reply = HttpReply::Status(200, "OK");
        reply.rawHead = "HTTP/1.1 200 OK\r\n" + line + "\r\nContent-Length: 4\r\n\r\n";
        reply.body = "abcd";
        m_server.Route("/f", reply);
        CHttpDownload download;
        ASSERT_EQ(download.Download(Url("/f"), Target(), FALSE), DOWNLOAD_DONE);
        EXPECT_EQ(ReadFile(Target()), "abcd");
        // The long line must appear whole in the saved head, not split where a read ended.
        EXPECT_NE(download.ResponseHead().view().find(line), std::string_view::npos);
    }
}

TEST_F(HttpDownloadTest, FollowsRedirectsOfEveryForm)
{
    std::string body = PatternBody(3000);
    // "../w.bin" is taken relative to /x/y/, giving /x/w.bin. Then comes a rooted path, then an
    // absolute URL: 4 requests in all.
    m_server.Route("/x/y/z.bin", HttpReply::Redirect(302, "../w.bin"));
    m_server.Route("/x/w.bin", HttpReply::Redirect(301, "/rooted.bin"));
    m_server.Route("/rooted.bin", HttpReply::Redirect(307, m_server.Url("/final.bin")));
    m_server.Route("/final.bin", HttpReply::File(body, kModified));
    CHttpDownload download;
    ASSERT_EQ(download.Download(Url("/x/y/z.bin"), Target(), FALSE), DOWNLOAD_DONE);
    EXPECT_TRUE(ReadFile(Target()) == body);
    EXPECT_EQ(download.CurrentUrl(), m_server.Url("/final.bin").c_str());
    EXPECT_EQ(m_server.RequestCount(), 4u);
}

TEST_F(HttpDownloadTest, KeepsCredentialsFromOtherHosts)
{
    std::string port = std::to_string(m_server.Port());
    m_server.Route("/start", HttpReply::Redirect(302, "http://b.example:" + port + "/f"));
    m_server.Route("/f", HttpReply::File("body", kModified));
    CHttpDownload download;
    download.SetServerAuthentication(TRUE, "user", "secret");
    ASSERT_EQ(download.Download(CString(("http://a.example:" + port + "/start").c_str()), Target(), FALSE), DOWNLOAD_DONE);
    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].HasHeader("Authorization"));
    EXPECT_EQ(requests[0].Header("Host"), "a.example");
    // Same server and port, but the redirect to another host name must drop the server
    // credentials.
    EXPECT_FALSE(requests[1].HasHeader("Authorization"));
}

TEST_F(HttpDownloadTest, UnknownHostIsANetworkFailure)
{
    CHttpDownload download;
    // The fake resolver does not know this name, so resolving fails as a network failure without
    // any request.
    EXPECT_EQ(download.Download("http://nowhere.example/f", Target(), FALSE), DOWNLOAD_NETWORK_FAILURE);
}

TEST_F(HttpDownloadTest, PartialHeldByAnotherWriterIsRefused)
{
    m_server.Route("/f", HttpReply::File("body", kModified));
    WriteFile(Partial(), "");
    int holder = open(Partial().GetString(), O_WRONLY | O_CLOEXEC);
    // flock locks belong to the open file, so the downloader's own open of the partial conflicts
    // with this one even within the same process.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    CHttpDownload download;
    EXPECT_EQ(download.Download(Url("/f"), Target(), FALSE), DOWNLOAD_PARTIAL_UNOPENED);
    close(holder);
}

TEST_F(HttpDownloadTest, CancelDuringTheBodyKeepsThePartialFile)
{
    std::string body = PatternBody(200000);
    CHttpDownload download;
    HttpReply slow = HttpReply::File(body, kModified);
    // 10000-byte pieces every 20 ms, so the 200000-byte body takes about 400 ms and leaves time to
    // cancel midway.
    slow.pieceBytes = 10000;
    slow.pace = std::chrono::milliseconds(20);
    m_server.Route("/f", [&](const HttpRequest&) { return slow; });
    std::thread canceller([&] {
        // Waits until the partial has received some body bytes, so the cancel lands during the
        // body, not before it.
        while (!std::filesystem::exists(Partial().GetString()) || std::filesystem::file_size(Partial().GetString()) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        download.Cancel();
    });
    EXPECT_EQ(download.Download(Url("/f"), Target(), FALSE), DOWNLOAD_CANCELLED);
    canceller.join();
    EXPECT_TRUE(PartialExists());
    EXPECT_FALSE(std::filesystem::exists(Target().GetString()));
}

TEST_F(HttpDownloadTest, CancelDuringTheRequestEndsIt)
{
    CHttpDownload download;
    m_server.Route("/f", [&](const HttpRequest&) {
        // Cancels from the server's handler, before the 503 is sent. Even with endless retries,
        // only this one request may be made.
        download.Cancel();
        return HttpReply::Status(503, "Service Unavailable");
    });
    download.SetRetry(RETRY_ENDLESS, 0, 0);
    EXPECT_EQ(download.Download(Url("/f"), Target(), FALSE), DOWNLOAD_CANCELLED);
    EXPECT_EQ(m_server.RequestCount(), 1u);
}

} // namespace
