/*
 * Tests the parsing members of CHttpDownload: SplitUrl on http addresses and ports, ParseHttpDate
 * on HTTP dates read as GMT, and ParseResponse, which sorts a status head into a usable, HTTP,
 * network or redirect result with length, status and Last-Modified, and resolves Location values
 * against the current URL. The fixture sets the local zone to UTC+8, so any use of local time
 * where GMT is meant would shift a result by eight hours and miss the timegm values built by Utc.
 */
#include "net/download/HttpDownload.h"
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class HttpDownloadParse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // HTTP dates are GMT whatever the local zone; run in the users' (UTC+8).
        setenv("TZ", "CST-8", 1);
        // tzset makes the new TZ take effect for the C time functions.
        tzset();
    }
};

// Builds expected times from GMT fields with timegm, which unlike mktime ignores TZ.
std::time_t Utc(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return timegm(&parts);
}

TEST_F(HttpDownloadParse, SplitUrlSplitsHostPathAndPort)
{
    struct Case {
        const char* name;
        const char* url;
        BOOL ok;
        const char* host;
        const char* path;
        int port;
    };
    static const Case kCases[] = {
        { "plain", "http://files.example/a/b.zip", TRUE, "files.example", "/a/b.zip", 80 },
        { "scheme case", "HtTp://h/x", TRUE, "h", "/x", 80 },
        { "port", "http://127.0.0.1:8080/x?q=1", TRUE, "127.0.0.1", "/x?q=1", 8080 },
        { "trimmed", "  http://h/x \t", TRUE, "h", "/x", 80 },
        { "root", "http://h/", TRUE, "h", "/", 80 },
        { "no slash", "http://h", FALSE, "", "", 0 },
        { "no scheme", "h/x", FALSE, "", "", 0 },
        { "other scheme", "https://h/x", FALSE, "", "", 0 },
        { "empty port", "http://h:/x", FALSE, "", "", 0 },
        { "port zero", "http://h:0/x", FALSE, "", "", 0 },
        { "port too big", "http://h:65536/x", FALSE, "", "", 0 },
        { "port not a number", "http://h:8o/x", FALSE, "", "", 0 },
        { "empty host", "http:///x", FALSE, "", "", 0 },
        { "highest port", "http://h:65535/x", TRUE, "h", "/x", 65535 },
    };
    CHttpDownload download;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // host, path and port start as marker values; a rejected address must reset them to empty
        // strings and 0, and an accepted one must fill all three.
        CString host = "wrong";
        CString path = "wrong";
        int port = -7;
        EXPECT_EQ(download.SplitUrl(c.url, host, path, port), c.ok);
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(port, c.port);
    }
}

TEST_F(HttpDownloadParse, DateReadsTheFieldsAsGmt)
{
    struct Case {
        const char* name;
        const char* text;
        std::time_t expected;
    };
    const Case kCases[] = {
        { "june", "Mon, 15 Jun 2026 08:30:05 GMT", Utc(2026, 6, 15, 8, 30, 5) },
        { "january", "Thu, 01 Jan 1970 00:00:10 GMT", Utc(1970, 1, 1, 0, 0, 10) },
        { "december", "Tue, 31 Dec 2024 23:59:59 GMT", Utc(2024, 12, 31, 23, 59, 59) },
        { "month in capitals", "Mon, 15 JUN 2026 08:30:05 GMT", Utc(2026, 6, 15, 8, 30, 5) },
        { "unknown month", "Mon, 15 Xyz 2026 08:30:05 GMT", Utc(2026, 1, 15, 8, 30, 5) },
        { "tab after year", "Mon, 15 Jun 2026\t01:02:03", Utc(2026, 6, 15, 1, 2, 3) },
        { "no blank after year", "Mon, 15 Jun 2026", Utc(2000, 6, 15, 20, 6, 0) },
    };
    CHttpDownload download;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // An unknown month name reads as January, and a tab may stand between year and time.
        EXPECT_EQ(download.ParseHttpDate(c.text), c.expected);
    }
}

TEST_F(HttpDownloadParse, DateWithoutCommaIsNow)
{
    // A virtual clock fixed at 1,800,000,000 makes the current time returned for a date without a
    // comma predictable; it is removed again at the end.
    platform::VirtualClock clock(1'800'000'000);
    platform::SetClockForTesting(&clock);
    CHttpDownload download;
    EXPECT_EQ(download.ParseHttpDate("15 Jun 2026 08:30:05 GMT"), 1'800'000'000);
    platform::SetClockForTesting(nullptr);
}

TEST_F(HttpDownloadParse, ResponseClassifiesHeads)
{
    struct Case {
        const char* name;
        const char* head;
        int result;
        int status;
        std::int64_t length;
    };
    static const Case kCases[] = {
        { "ok", "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n", RESPONSE_USABLE, 200, 12 },
        { "partial", "HTTP/1.1 206 Partial Content\r\ncontent-length:  7 \r\n", RESPONSE_USABLE, 206, 7 },
        { "big length", "HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n", RESPONSE_USABLE, 200, 5000000000 },
        { "garbage length", "HTTP/1.1 200 OK\r\nContent-Length: x\r\n", RESPONSE_USABLE, 200, 0 },
        { "negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n", RESPONSE_USABLE, 200, 0 },
        { "no reason phrase", "HTTP/1.1 200\r\nContent-Length: 12\r\n", RESPONSE_HTTP, 0, 0 },
        { "no length", "HTTP/1.1 200 OK\r\nServer: x\r\n", RESPONSE_HTTP, 200, 0 },
        { "length inside another header", "HTTP/1.1 200 OK\r\nX-Note: content-length: 5\r\n", RESPONSE_HTTP, 200, 0 },
        { "no line end", "HTTP/1.1 200 OK", RESPONSE_HTTP, 0, 0 },
        { "not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n", RESPONSE_HTTP, 404, 0 },
        { "unavailable", "HTTP/1.1 503 Service Unavailable\r\n", RESPONSE_NETWORK, 503, 0 },
        { "status text", "HTTP/1.1 abc def\r\nContent-Length: 3\r\n", RESPONSE_USABLE, 0, 3 },
        { "negative status", "HTTP/1.1 -1 x\r\n", RESPONSE_NETWORK, -1, 0 },
        { "redirect without location", "HTTP/1.1 302 Found\r\n", RESPONSE_HTTP, 302, 0 },
        { "empty", "", RESPONSE_HTTP, 0, 0 },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CHttpDownload download;
        // length and status start at -9, so rows expecting 0 prove the parser wrote them.
        std::int64_t length = -9;
        int status = -9;
        std::time_t modified = 0;
        // A 200 or 206 head is usable only with a Content-Length line, matched at a line start in
        // any case, and an unreadable or negative length reads as 0; a 404, a redirect without
        // Location and a head without a line end give RESPONSE_HTTP, while 503 gives
        // RESPONSE_NETWORK.
        EXPECT_EQ(download.ParseResponse(c.head, length, status, modified), c.result);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(HttpDownloadParse, ResponseReadsLastModified)
{
    CHttpDownload download;
    std::int64_t length = 0;
    int status = 0;
    std::time_t modified = 0;
    ASSERT_EQ(download.ParseResponse("HTTP/1.1 200 OK\r\nLast-Modified: Mon, 15 Jun 2026 08:30:05 GMT\r\nContent-Length: 1\r\n", length, status, modified), RESPONSE_USABLE);
    // Last-Modified is read as GMT; the UTC+8 zone set in SetUp does not shift it.
    EXPECT_EQ(modified, Utc(2026, 6, 15, 8, 30, 5));
}

TEST_F(HttpDownloadParse, ResponseFollowsLocations)
{
    struct Case {
        const char* name;
        const char* from;
        const char* location;
        int result;
        const char* url;
    };
    static const Case kCases[] = {
        { "absolute", "http://a:81/x/y/z.bin", "http://b:82/q.bin", RESPONSE_REDIRECT, "http://b:82/q.bin" },
        { "absolute in capitals", "http://a/x", "HTTP://b/q", RESPONSE_REDIRECT, "HTTP://b/q" },
        { "case of the value kept", "http://a/x", "/Some/Path.BIN", RESPONSE_REDIRECT, "http://a/Some/Path.BIN" },
        { "rooted keeps host and port", "http://a:81/x/y/z.bin", "/n/m.bin", RESPONSE_REDIRECT, "http://a:81/n/m.bin" },
        { "backslashes", "http://a/x/y/z.bin", "\\n\\m.bin", RESPONSE_REDIRECT, "http://a/n/m.bin" },
        { "relative", "http://a/x/y/z.bin", "w.bin", RESPONSE_REDIRECT, "http://a/x/y/w.bin" },
        { "one level up", "http://a/x/y/z.bin", "../w.bin", RESPONSE_REDIRECT, "http://a/x/w.bin" },
        { "two levels up", "http://a/x/y/z.bin", "../../w.bin", RESPONSE_REDIRECT, "http://a/w.bin" },
        { "above the root", "http://a/x/y/z.bin", "../../../w.bin", RESPONSE_HTTP, "http://a/x/y/z.bin" },
        { "other scheme", "http://a/x", "ftp://b/q", RESPONSE_HTTP, "http://a/x" },
        { "https is not followed", "http://a/x", "https://b/q", RESPONSE_HTTP, "http://a/x" },
        { "absolute without path", "http://a/x", "http://b", RESPONSE_HTTP, "http://a/x" },
        { "scheme-like text in a relative value", "http://a/x/y", "z?u=http://b/", RESPONSE_REDIRECT, "http://a/x/z?u=http://b/" },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CHttpDownload download;
        // Each case parses a 302 head whose only header is its Location line.
        CString head = CString("HTTP/1.1 302 Found\r\nLocation: ") + c.location + "\r\n";
        std::int64_t length = 0;
        int status = 0;
        std::time_t modified = 0;
        download.Download(c.from, "", FALSE); // sets the current URL, then stops at the empty target
        // Only http locations with a path are followed; https, ftp and a bare host are refused,
        // backslashes become slashes, and a relative value keeps the current host and port.
        EXPECT_EQ(download.ParseResponse(head, length, status, modified), c.result);
        EXPECT_EQ(download.CurrentUrl(), c.url);
    }
}

} // namespace
