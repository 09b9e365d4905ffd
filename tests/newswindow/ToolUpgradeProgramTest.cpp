// The tool upgrade of the running program against the box's services
// program and the Tolvane stand-in: the service exchange, the enciphered
// cache, the module list compared by digest, the hand-over block byte for
// byte, the events in order, and a tampered updater refused before it runs.

#include "net/cipher/FormExchange.h"
#include "newswindow/InfoSettings.h"
#include "newswindow/ToolUpgradeBlock.h"
#include "platform/files/ProfileApi.h"
#include "tests/newswindow/InfoProgram.h"
#include "tests/support/services/ServicesProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using testsupport::InfoProgram;

// A fixed virtual clock, so the daily gate sees a known day and the window opens.
const std::int64_t kClock = testsupport::UtcSeconds(2014, 3, 4, 9, 0);

// A missing file reads as an empty string, because the failed stream gives an empty iterator
// range.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// getline strips only '\n', so a line written with CRLF keeps its '\r' and would not match the
// expected text.
std::vector<std::string> Lines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Polls every 10 ms and returns true as soon as the condition holds. It returns false once 20
// seconds pass without the condition holding.
template<typename Condition> bool WaitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Copies the text with its terminating NUL into a fixed field, so a 14-character text needs a
// field of at least 15. If the text is too long, only Put returns: the test is marked failed and
// the field keeps its zeros.
template<size_t Size> void Put(char (&field)[Size], const std::string& text)
{
    ASSERT_LT(text.size(), Size);
    std::memcpy(field, text.c_str(), text.size() + 1);
}

class ToolUpgradeProgram : public ::testing::Test {
protected:
    // The release differs from the installed modules only in plugin/a.dll, while b.dll matches, so
    // only a.dll should be named as changed. The publisher script builds the service data folder
    // from the release, with TOLVANE as the updater.
    void SetUp() override
    {
        WriteBytes(m_program.Folder().Native("release/plugin/a.dll"), "new a");
        WriteBytes(m_program.Folder().Native("release/b.dll"), "same b");
        WriteBytes(m_program.Module("plugin/a.dll"), "old a");
        WriteBytes(m_program.Module("b.dll"), "same b");
        ASSERT_EQ(testsupport::RunToEnd({ "python3", PUBLISHER, "tool", m_program.Folder().Native("release"),
                      m_program.Folder().Native("data"), "--tolvane", TOLVANE }),
            0);
    }

    // Must run before m_program.Start, since the host is passed through the environment, and
    // before Base, which dereferences m_services.
    void StartServices()
    {
        m_services = std::make_unique<testsupport::ServicesProcess>(m_program.Folder().Native("data"),
            m_program.Folder().Native("journal"));
        m_program.SetEnvironment("TRAVIK_INFO_SERVICE_HOST", "127.0.0.1:" + std::to_string(m_services->Port()));
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_services->Port()); }

    InfoProgram m_program;
    std::unique_ptr<testsupport::ServicesProcess> m_services;
};

TEST_F(ToolUpgradeProgram, ChangedModulesAreHandedToTolvaneWhichTheWindowMakesWayFor)
{
    StartServices();
    auto program = m_program.Start({ m_program.StartKeyword() }, kClock);
    ASSERT_TRUE(m_program.WaitForWindow(*program));
    const std::uint32_t window = m_program.PublishedWindow();
    // Tolvane sets the tool-exit event; the window closes and the program ends.
    EXPECT_EQ(program->WaitFor(), 0);
    ASSERT_TRUE(WaitFor([&] {
        const auto lines = Lines(m_program.Module("Tolvane.log"));
        return !lines.empty() && lines.back() == "done";
    }));

    // The order matters: the updater reads the block before it sets the tool-exit event, and it
    // replaces the module only after the tool has ended.
    const std::vector<std::string> events = { "started |__2DFASDF11!!_FILEMAPING_NAME_newstool", "block read",
        "tool-exit set", "tool ended", "replaced plugin\\a.dll", "done" };
    EXPECT_EQ(Lines(m_program.Module("Tolvane.log")), events);
    EXPECT_EQ(ReadBytes(m_program.Module("plugin/a.dll")), "new a");

    // Value-initialised, so every field left unset, and any padding, is zero, and the whole-block
    // memcmp checks those bytes too.
    ToolUpgradeSharedBlock expected {};
    expected.upgradeMode = 2;
    expected.mainWindow = window;
    Put(expected.moduleBaseUrl, Base() + "/tool/");
    Put(expected.programFileName, "TravikInfo.exe");
    Put(expected.upgradeLogUrl, Base() + "/tool/ChangeLog.txt");
    Put(expected.upgraderExitEvent, "__258@@*DD55__NOTE_TO_TOOLUPGRADE_EXIT_newstool");
    Put(expected.toolExitEvent, "__5@55DF158__NOTE_TO_TOOL_EXIT_newstool");
    // The backslash path followed by "|0"; b.dll is absent because its digest matches.
    Put(expected.updateList, "plugin\\a.dll|0");
    Put(expected.toolKey, "newstool");
    Put(expected.requestKey, kBuiltInRequestKey);
    Put(expected.serviceUrl, Base() + "/Interfaces/AloneToolVer.aspx");
    Put(expected.moduleListFileName, "ToolUp.key");
    Put(expected.updaterFileName, "Tolvane.exe");
    const std::string block = ReadBytes(m_program.Module("Tolvane.block"));
    // The file must be exactly one block long before it is compared byte for byte.
    ASSERT_EQ(block.size(), kToolUpgradeBlockSize);
    EXPECT_EQ(std::memcmp(block.data(), &expected, kToolUpgradeBlockSize), 0);

    // The service saw the request twice: enciphered and in the clear.
    EXPECT_EQ(m_services->JournalLines("ToolVersion"),
        std::vector<std::string> { "ToolKey=newstool | ToolKey=newstool" });
    // The cache holds the answer, enciphered under the cache key.
    char hex[1024] = {};
    // Reads the cached download address as hex cipher text from the program's ToolUpgrade.dat,
    // into a buffer of 1024 characters.
    GetPrivateProfileString("ToolInfo", "Md5FileDownloadUrl", "", hex, sizeof hex,
        m_program.Folder().System("box/ToolUpgrade.dat").c_str());
    EXPECT_EQ(DecipherReply(hex, kBuiltInCacheKey, "").str(), Base() + "/tool/ToolUp.key");
    EXPECT_EQ(ReadBytes(m_program.Module("ToolUp.key")), ReadBytes(m_program.Folder().Native("data/tool/ToolUp.key")));
}

TEST_F(ToolUpgradeProgram, ATamperedUpdaterIsRefusedBeforeItRuns)
{
    // The server's file no longer has the digest the service names.
    WriteBytes(m_program.Folder().Native("data/tool/Tolvane.exe"), ReadBytes(TOLVANE) + "tampered");
    // The services start after the tampering, so the updater they serve is the altered file.
    StartServices();
    auto program = m_program.Start({ m_program.StartKeyword() }, kClock);
    ASSERT_TRUE(m_program.WaitForWindow(*program));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(m_program.Module("Tolvane.exe")); }));
    // The updater has been downloaded; the pause gives a run time to appear. The absence of
    // Tolvane.log shows it never ran, and the module is unchanged.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(fs::exists(m_program.Module("Tolvane.log")));
    EXPECT_FALSE(program->HasEnded());
    EXPECT_EQ(ReadBytes(m_program.Module("plugin/a.dll")), "old a");
}

TEST_F(ToolUpgradeProgram, AnAnswerOtherThan100StopsTheUpgradeAndTheCacheIsReadBack)
{
    // Appending to services.ini makes the service answer the version request with 200 instead of
    // 100.
    std::ofstream(m_program.Folder().Native("data/services.ini"), std::ios::app) << "ToolVersionCode=200\r\n";
    // A cache that already exists but holds an empty ToolInfo section.
    WriteBytes(m_program.Module("ToolUpgrade.dat"), "[ToolInfo]\r\n");
    StartServices();
    auto program = m_program.Start({ m_program.StartKeyword() }, kClock);
    ASSERT_TRUE(m_program.WaitForWindow(*program));
    // Waits until the journal shows the request was made, then pauses. Without the wait, an absent
    // ToolUp.key would prove nothing.
    ASSERT_TRUE(WaitFor([&] { return !m_services->JournalLines("ToolVersion").empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(fs::exists(m_program.Module("ToolUp.key")));
    EXPECT_FALSE(fs::exists(m_program.Module("Tolvane.exe")));
    EXPECT_FALSE(program->HasEnded());
}

} // namespace
