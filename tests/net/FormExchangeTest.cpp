/*
 * Runs CipherPostRequest end to end against a loopback HTTP server hosting the test form service,
 * and checks HttpPostForm's address checks, its report of an unreachable server and its use of a
 * proxy. The fixture clears the proxy variables so requests go straight to the loopback server,
 * and fixes the token so expected bodies can be rebuilt. After every test it checks that neither
 * the key part nor the token reached the captured debug output. ServeAnswer routes /svc to a
 * handler that stores the decoded request in m_received and returns the given answer.
 */
#include "net/cipher/FormExchange.h"
#include "platform/base/CodePage.h"
#include "platform/base/DebugOutput.h"
#include "platform/inet/HttpPostForm.h"
#include "tests/support/formservice/FormService.h"
#include "tests/support/http/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testsupport::FormRequest;
using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;

const std::string kKeyPart = "Secret-Key-Part-For-22";
const std::string kToken = "5EC0E7A1";

class FormExchange : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY" })
            unsetenv(name);
        // Every token drawn during a test is kToken, whatever length is asked for.
        SetTokenSourceForTesting([](size_t) { return CString(kToken); });
    }
    void TearDown() override
    {
        // Restores the normal token source before the next test.
        SetTokenSourceForTesting(nullptr);
        // Nothing secret ever reaches the debug output.
        const std::string text = m_debug.Text();
        EXPECT_EQ(text.find(kKeyPart), std::string::npos);
        EXPECT_EQ(text.find(kToken), std::string::npos);
    }

    // Serves the exchange at "/svc" and records what the service read.
    void ServeAnswer(std::string answer, std::string keyPart = kKeyPart)
    {
        // answer is captured by value because the handler runs after ServeAnswer has returned;
        // this is captured so the handler can fill m_received.
        m_server.Route("/svc", testsupport::FormServiceHandler(keyPart, [this, answer](const FormRequest& request) {
            m_received = request;
            return answer;
        }));
    }

    platform::DebugCapture m_debug;
    LoopbackHttpServer m_server;
    FormRequest m_received;
};

TEST_F(FormExchange, RoundTripsWithTheService)
{
    // The answer holds GBK text and a blank, showing the reply comes back byte for byte.
    ServeAnswer(std::string("code=100&cfg=5|9&name=") + GBK("工具 箱"));
    CString answer("wrong");
    const CString text = CString("u=") + GBK("张三") + "&p=0cc175b9c0f1b6a831c399e269772661";
    ASSERT_TRUE(CipherPostRequest(text, m_server.Url("/svc").c_str(), kKeyPart.c_str(), answer));
    EXPECT_EQ(answer, CString("code=100&cfg=5|9&name=") + GBK("工具 箱"));
    EXPECT_EQ(GetReplyField(answer, "code"), CString("100"));
    EXPECT_EQ(m_received.text, text.str());
    EXPECT_EQ(m_received.token, kToken);
    // Without ClearTextTail::Append nothing follows the enciphered field.
    EXPECT_EQ(m_received.clearTail, "");

    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/svc");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("Accept"), "*/*");
    EXPECT_FALSE(requests[0].HasHeader("Expect"));
    // With the token fixed, the body equals BuildDataField's result for the same text, so the
    // request carries that one field and nothing else.
    EXPECT_EQ(requests[0].body, BuildDataField(text, kKeyPart.c_str(), kToken.c_str())->str());
}

TEST_F(FormExchange, AppendsTheClearTextTail)
{
    ServeAnswer("code=100&UpgradeMode=2");
    CString answer;
    ASSERT_TRUE(CipherPostRequest(
        "ToolKey=newstool", m_server.Url("/svc").c_str(), kKeyPart.c_str(), answer, ClearTextTail::Append));
    EXPECT_EQ(GetReplyField(answer, "UpgradeMode"), CString("2"));
    EXPECT_EQ(m_received.text, "ToolKey=newstool");
    EXPECT_EQ(m_received.clearTail, "ToolKey=newstool");
    const std::string body = m_server.Requests().at(0).body;
    // The clear tail follows an &: 17 characters, the & plus the 16 of ToolKey=newstool.
    EXPECT_EQ(body.substr(body.size() - 17), "&ToolKey=newstool");
}

TEST_F(FormExchange, FailedRepliesGiveFalse)
{
    const CString token(kToken);
    // substr(5) drops the marker and keeps only the hex, used below for replies that are well
    // formed but arrive in the wrong place or with the wrong status.
    const std::string goodHex = testsupport::EncodeFormReply("code=100", kKeyPart, kToken).substr(5);
    struct {
        const char* name;
        HttpReply reply;
        // false means the call must fail before writing answer; rows with true may overwrite it
        // while still failing.
        bool answerTouched;
    } const rows[] = {
        { "no marker", HttpReply::Status(200, "OK"), false },
        { "marker without hex", [] { auto r = HttpReply::Status(200, "OK"); r.body = "bingo\r\n"; return r; }(), true },
        { "wrong key", [] {
              auto r = HttpReply::Status(200, "OK");
              r.body = testsupport::EncodeFormReply("code=100", "another key", kToken);
              return r;
          }(), true },
        { "other token", [] {
              auto r = HttpReply::Status(200, "OK");
              r.body = testsupport::EncodeFormReply("code=100", kKeyPart, "FFFFFFFF");
              return r;
          }(), true },
        { "marker on the second line", [&] { auto r = HttpReply::Status(200, "OK"); r.body = "x\r\nbingo" + goodHex; return r; }(), false },
        { "server error", [&] { auto r = HttpReply::Status(500, "Internal Server Error"); r.body = "bingo" + goodHex; return r; }(), false },
        { "dropped", HttpReply::Drop(), false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_server.Route("/svc", row.reply);
        CString answer("untouched");
        // Every row fails: a missing marker, a marker without hex, a reply for another key or
        // token, a marker not on the first line, a 500 status and a dropped connection.
        EXPECT_FALSE(CipherPostRequest("a=1", m_server.Url("/svc").c_str(), kKeyPart.c_str(), answer));
        if (!row.answerTouched) {
            EXPECT_EQ(answer, CString("untouched"));
        }
    }
    // The 500 status is written to the debug output as error:500.
    EXPECT_NE(m_debug.Text().find("error:500"), std::string::npos);
}

TEST_F(FormExchange, LongestTextGoesAndALongerOneIsNeverSent)
{
    ServeAnswer("code=100");
    CString answer;
    const std::string longest(kMaxRequestTextLength, 'x');
    ASSERT_TRUE(CipherPostRequest(CString(longest), m_server.Url("/svc").c_str(), kKeyPart.c_str(), answer));
    EXPECT_EQ(m_received.text, longest);
    // "data=", half the token, the hex of token + text + 0 byte in whole
    // blocks (51,192 bytes), the other half.
    EXPECT_EQ(m_server.Requests().at(0).body.size(), 5u + 4 + 2 * 51'192 + 4);

    m_server.ClearRequests();
    // One character more is refused before any connection is made, so the server records no
    // request.
    EXPECT_FALSE(CipherPostRequest(CString(longest + "x"), m_server.Url("/svc").c_str(), kKeyPart.c_str(), answer));
    EXPECT_EQ(m_server.RequestCount(), 0u);
}

TEST(HttpPostForm, RefusesAddressesThatDoNotParse)
{
    platform::DebugCapture debug;
    // Refused in turn: an empty address, another scheme, no host, an empty port, port 0, a port
    // above 65535 and a port that is not a number.
    for (const char* url : { "", "ftp://127.0.0.1/x", "http://", "http://:80/x", "http://127.0.0.1:/x",
             "http://127.0.0.1:0/x", "http://127.0.0.1:65536/x", "http://127.0.0.1:8a/x" }) {
        SCOPED_TRACE(url);
        CString line("untouched");
        EXPECT_FALSE(HttpPostForm(url, "data=", line));
        EXPECT_EQ(line, CString("untouched"));
    }
    // Each of the eight refused addresses writes one debug entry, the first of them the fixed
    // message for an address that does not parse.
    EXPECT_EQ(debug.Entries().size(), 8u);
    EXPECT_EQ(debug.Entries().at(0), GBK("不是有效有网络地址"));
}

TEST(HttpPostForm, ReportsAServerThatCannotBeReached)
{
    for (const char* name : { "http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY" })
        unsetenv(name);
    std::string url;
    {
        // The server is destroyed when this block ends, so its URL reaches nothing.
        LoopbackHttpServer gone;
        url = gone.Url("/svc");
    }
    platform::DebugCapture debug;
    CString line;
    EXPECT_FALSE(HttpPostForm(url.c_str(), "data=", line));
    EXPECT_EQ(debug.Text(), GBK("连接服务器失败"));
}

TEST(HttpPostForm, ReadsTheFirstLineOfAnyReplyAndHonoursTheProxyVariable)
{
    LoopbackHttpServer proxy;
    auto reply = HttpReply::Status(201, "Created");
    reply.body = "first\r\nsecond\r\n";
    proxy.Route("/svc", reply);
    for (const char* name : { "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY" })
        unsetenv(name);
    // http_proxy names the loopback server, so the post meant for port 9 goes to it, with the full
    // address as the request target.
    setenv("http_proxy", proxy.Url("").c_str(), 1);
    CString line;
    // Nothing listens on the discard port; the proxy answers for it.
    const BOOL posted = HttpPostForm("HTTP://127.0.0.1:9/svc", "data=x", line);
    // The variable is removed before the assertions, so a failed ASSERT cannot leave it set for
    // later tests.
    unsetenv("http_proxy");
    ASSERT_TRUE(posted);
    // Only the first line of the 201 reply is returned, without its line end.
    EXPECT_EQ(line, CString("first"));
    const auto requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "http://127.0.0.1:9/svc");
    EXPECT_EQ(requests[0].body, "data=x");
}

} // namespace
