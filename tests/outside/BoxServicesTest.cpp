// The services program as a process: files of its data folder with their
// length, date and ranges, the rules of its settings file, the folder's
// bounds, and a form service keyed by its settings with its journal.

#include "net/cipher/FormExchange.h"
#include "net/download/HttpDownload.h"
#include "platform/files/PathMapping.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/services/ServicesProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// The whole reply to one GET of `target`, as it came off the wire.
std::string RawGet(std::uint16_t port, const std::string& target, const std::string& extraHeaders = {})
{
    // Connects to the loopback port and sends a minimal HTTP/1.1 request; each extra header must
    // end in CRLF. It then reads until the peer closes or recv fails, so the reply is complete
    // only once the server closes the connection. If the connection fails, the result is empty.
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
        // MSG_NOSIGNAL turns a write to a connection the server already closed into an error
        // return instead of SIGPIPE.
        send(socket, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        for (ssize_t got; (got = recv(socket, buffer, sizeof buffer, 0)) > 0;)
            reply.append(buffer, static_cast<size_t>(got));
    }
    close(socket);
    return reply;
}

std::string StatusLine(const std::string& reply)
{
    // With no CRLF, substr takes the whole reply, so an empty reply gives an empty status line.
    return reply.substr(0, reply.find("\r\n"));
}

class BoxServicesTest : public testing::Test {
protected:
    BoxServicesTest()
    {
        for (const char* name : { "http_proxy", "all_proxy", "ALL_PROXY" })
            unsetenv(name);
        // 50000 bytes plus "end" make 50003, which the length and range checks count on; the last
        // three bytes are what the range request must return.
        m_folder.WriteFile("data/packages/tool_p.dat", std::string(50000, 'x') + "end");
        m_folder.WriteFile("data/ToolInfo/7/Tamlor.txt", "[ToolInfo]\nver=1\n");
        m_folder.WriteFile("secret.txt", "outside the data folder");
        // The settings give the statistics key part and code, one redirect rule, one status rule
        // and one pace rule. No user-list key part is set.
        m_folder.WriteFile("data/services.ini",
            "[Settings]\nStatisticsKeyPart=Stat-Key-Part-For-Test\nStatisticsCode=101\n"
            "[Redirect]\n/old/tool_p.dat=301 /packages/tool_p.dat\n"
            "[Status]\n/broken/line.dat=503\n"
            "[Pace]\n/packages/tool_p.dat=10000 1\n");
        // The process is started only after every file it serves and the settings it reads have
        // been written.
        m_process.emplace(m_folder.Native("data"), m_folder.Native("journal"));
    }

    testsupport::TempFolder m_folder;
    std::optional<testsupport::ServicesProcess> m_process;
    testsupport::ServicesProcess& m_services = *m_process;
};

TEST_F(BoxServicesTest, FilesComeWithLengthDateAndRanges)
{
    const std::string whole = RawGet(m_services.Port(), "/packages/tool_p.dat");
    EXPECT_EQ(StatusLine(whole), "HTTP/1.1 200 OK");
    EXPECT_NE(whole.find("Content-Length: 50003\r\n"), std::string::npos);
    EXPECT_NE(whole.find("Last-Modified: "), std::string::npos);

    // An open-ended range from 50000 of a 50003-byte file covers bytes 50000 to 50002, the three
    // bytes "end".
    const std::string rest = RawGet(m_services.Port(), "/packages/tool_p.dat", "Range: bytes=50000-\r\n");
    EXPECT_EQ(StatusLine(rest), "HTTP/1.1 206 Partial Content");
    EXPECT_NE(rest.find("Content-Range: bytes 50000-50002/50003\r\n"), std::string::npos);
    EXPECT_EQ(rest.substr(rest.size() - 3), "end");
}

TEST_F(BoxServicesTest, TheDownloaderFollowsARedirectRuleAndFailsOnAStatusRule)
{
    CHttpDownload download;
    const CString target = platform::SystemPath(m_folder.Native("fetched.dat"));
    // The redirect rule sends /old/tool_p.dat to the served package, so the whole 50003 bytes
    // arrive. The status rule and a file absent from the data folder must both fail.
    EXPECT_EQ(download.Download(m_services.Url("/old/tool_p.dat").c_str(), target, TRUE), DOWNLOAD_DONE);
    EXPECT_EQ(m_folder.ReadFile("fetched.dat").size(), 50003u);
    EXPECT_NE(download.Download(m_services.Url("/broken/line.dat").c_str(), target, TRUE), DOWNLOAD_DONE);
    EXPECT_NE(download.Download(m_services.Url("/packages/missing.dat").c_str(), target, TRUE), DOWNLOAD_DONE);
}

TEST_F(BoxServicesTest, NothingOutsideTheDataFolderNorItsSettingsIsServed)
{
    struct Case {
        const char* name;
        const char* target;
    };
    // Every target either climbs out of the data folder toward secret.txt, names the settings
    // file, or is malformed. Each must be refused with 404 or 400, and the reply may not contain
    // the secret text or the name of the key-part setting.
    static const Case kCases[] = {
        { "parent", "/../secret.txt" },
        { "encoded parent", "/%2e%2e/secret.txt" },
        { "dot", "/./services.ini" },
        { "settings", "/services.ini" },
        { "empty component", "/packages//tool_p.dat" },
        { "backslash", "/packages%5c..%5c..%5csecret.txt" },
        { "bad escape", "/packages/%zz" },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string reply = RawGet(m_services.Port(), c.target);
        EXPECT_TRUE(StatusLine(reply) == "HTTP/1.1 404 Not Found" || StatusLine(reply) == "HTTP/1.1 400 Bad Request")
            << StatusLine(reply);
        EXPECT_EQ(reply.find("outside the data folder"), std::string::npos);
        EXPECT_EQ(reply.find("StatisticsKeyPart"), std::string::npos);
    }
}

TEST_F(BoxServicesTest, FormServicesTakeTheirKeyFromTheSettingsAndKeepAJournal)
{
    CString answer;
    // The key part and the answered code 101 come from the settings file. A post with another key
    // part fails, and the journal holds only the accepted text.
    ASSERT_TRUE(CipherPostRequest("isSetAutoRun=1", m_services.Url("/Interfaces/ToolUseData.aspx").c_str(),
        "Stat-Key-Part-For-Test", answer));
    EXPECT_EQ(answer, CString("code=101"));
    EXPECT_FALSE(CipherPostRequest("isSetAutoRun=1", m_services.Url("/Interfaces/ToolUseData.aspx").c_str(),
        "Another-Key-Part-Here!", answer));
    EXPECT_EQ(m_services.JournalLines("ToolUseData"), std::vector<std::string> { "isSetAutoRun=1" });
    // With no user-list key part in the settings, the user-list path is not served at all.
    EXPECT_EQ(StatusLine(RawGet(m_services.Port(), "/Interfaces/UserUpload.aspx")), "HTTP/1.1 404 Not Found")
        << "no user-list key part is set";
}

} // namespace
