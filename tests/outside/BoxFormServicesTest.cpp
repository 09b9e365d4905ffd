/*
 * Drives the form services on a loopback HTTP server through CipherPostRequest, the same client
 * call the program uses. SetUp installs the services on a fresh server for each test. The services
 * answer statistics posts with a code that can be changed between requests, and record each text
 * they accept. They keep one configuration list per user, and a download hands back whatever an
 * upload with the matching password hash stored.
 */
#include "outside/services/BoxFormServices.h"

#include "net/cipher/FormExchange.h"
#include "net/cipher/Md5Digest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// One key part for statistics and one for user lists; a post enciphered with the wrong part gets
// no answer.
const outside::FormServiceKeys kKeys { "Stat-Key-Part-For-Test", "List-Key-Part15" };

class BoxFormServicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Unsetting these keeps any proxy setting in the environment from standing between the
        // client and the loopback server.
        for (const char* name : { "http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY" })
            unsetenv(name);
        m_services.Install(m_server);
    }

    CString Exchange(const std::string& path, const CString& text, const std::string& keyPart)
    {
        // On failure the preset text comes back unchanged, which the wrong-key check relies on.
        CString answer("(failed)");
        CipherPostRequest(text, m_server.Url(path).c_str(), keyPart.c_str(), answer);
        return answer;
    }

    testsupport::LoopbackHttpServer m_server;
    outside::BoxFormServices m_services { kKeys };
    outside::FormServicePaths m_paths;
};

TEST_F(BoxFormServicesTest, StatisticsAreRecordedAndAnsweredWithTheScriptedCode)
{
    EXPECT_EQ(Exchange(m_paths.toolUse, "isSetAutoRun=1", kKeys.statistics), CString("code=100"));
    m_services.SetStatisticsCode("101");
    EXPECT_EQ(Exchange(m_paths.dailyStat, "userGames=a", kKeys.statistics), CString("code=101"));
    EXPECT_EQ(m_services.ToolUseTexts(), std::vector<std::string> { "isSetAutoRun=1" });
    EXPECT_EQ(m_services.DailyStatTexts(), std::vector<std::string> { "userGames=a" });
    EXPECT_EQ(Exchange(m_paths.toolUse, "isSetAutoRun=1", kKeys.userList), CString("(failed)")) << "wrong key part";
}

TEST_F(BoxFormServicesTest, ListUploadIsWhatTheDownloadGives)
{
    CMd5Digest digest;
    digest.Update(CString("secret"));
    const CString password = digest.HexDigest();
    // Before any upload the user has no list and gets code=101. After an upload, the download
    // returns the stored cfg.
    EXPECT_EQ(Exchange(m_paths.userDownload, "u=ann", kKeys.userList), CString("code=101"));
    EXPECT_EQ(Exchange(m_paths.userUpload, "u=ann&p=" + password + "&c=5|9&count=2&LocalToolsCount=1", kKeys.userList),
        CString("code=100"));
    EXPECT_EQ(Exchange(m_paths.userDownload, "u=ann", kKeys.userList), CString("code=100&cfg=5|9"));
    EXPECT_EQ(m_services.UserLists().at("ann").localToolsCount, "1");

    const CString other = CString(std::string(32, '0'));
    // An upload with a different password hash gets code=102 and leaves the stored list as it was.
    EXPECT_EQ(Exchange(m_paths.userUpload, "u=ann&p=" + other + "&c=7&count=1&LocalToolsCount=0", kKeys.userList),
        CString("code=102"));
    EXPECT_EQ(Exchange(m_paths.userDownload, "u=ann", kKeys.userList), CString("code=100&cfg=5|9"));
}

TEST(ParseFormText, SplitsPairs)
{
    // A piece without "=" and the empty piece after the trailing "&" are dropped, an empty value
    // is kept, and "|" is not a separator, which leaves three pairs.
    const auto fields = outside::ParseFormText("u=a&p=&c=5|9&bare&");
    EXPECT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields.at("u"), "a");
    EXPECT_EQ(fields.at("p"), "");
    EXPECT_EQ(fields.at("c"), "5|9");
    EXPECT_TRUE(outside::ParseFormText("").empty());
}

} // namespace
