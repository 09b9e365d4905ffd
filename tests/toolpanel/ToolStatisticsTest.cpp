/*
 * Tests for tool-use statistics. CountToolUse adds one per tool and day to a section of the
 * statistics file, and ReadToolDataSection joins a section's entries. UploadToolUse sends the
 * counters as a form and takes the sent amounts off only when the service answers code=100.
 * UploadDailyStat sends games and installed tool ids at most once per calendar day. The fixture
 * supplies the file, a settable clock and a local server whose received texts the tests inspect.
 */
#include "tests/toolpanel/StatisticsFixture.h"

#include "net/cipher/FormExchange.h"
#include "platform/files/PathMapping.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

namespace {

const std::string kToolUsePath = "/Stat/ToolUse.aspx";

TEST_F(StatisticsTest, CountsRunsPerToolAndDay)
{
    // Keys are the tool id plus the clock's day, and values are the count. Id -101 is not counted,
    // and moving the clock on by 86,400 seconds starts a new key for the next day.
    CountToolUse(5, kToolRunSection, m_file);
    CountToolUse(5, kToolRunSection, m_file);
    CountToolUse(-101, kToolRunSection, m_file);
    EXPECT_EQ(Value(kToolRunSection, "5_2014-3-2"), CString("2"));
    EXPECT_EQ(ReadToolDataSection(m_file, kToolRunSection), CString("5_2014-3-2_2"));

    m_clock.SetNowUnixSeconds(kNoonOfTheDay + 86'400);
    CountToolUse(5, kToolDownloadSection, m_file);
    EXPECT_EQ(Value(kToolDownloadSection, "5_2014-3-3"), CString("1"));
}

TEST_F(StatisticsTest, ReadsSectionsAsJoinedEntries)
{
    // A section reads as key_value pairs joined by bars, and an empty section reads as an empty
    // string.
    Write(kToolRunSection, "5_2014-3-2", "3", m_file);
    Write(kToolRunSection, "7_2014-3-2", "1", m_file);
    EXPECT_EQ(ReadToolDataSection(m_file, kToolRunSection), CString("5_2014-3-2_3|7_2014-3-2_1"));
    EXPECT_EQ(ReadToolDataSection(m_file, kToolShowSection), CString());
}

TEST_F(StatisticsTest, ToolUseFormLeavesOutEmptyFields)
{
    Serve(kToolUsePath, "code=100");
    // With nothing counted, the form carries only isSetAutoRun, so empty fields are left out
    // rather than sent with no value.
    ASSERT_TRUE(UploadToolUse(m_moduleFolder, m_server.Url(kToolUsePath).c_str(), m_settings));

    Write(kToolRunSection, "5_2014-3-2", "2", m_file);
    Write(kToolShowSection, "9_2014-3-1", "4", m_file);
    Write(kToolDownloadSection, "9_2014-3-2", "1", m_file);
    // mcode and oemName come from these two other files in the module's traviktools folder.
    Write("MCode", "KeyValue", "M-1", m_moduleFolder + "traviktools\\MData.dat");
    Write("OemInfor", "Oem", "partner", m_moduleFolder + "traviktools\\OemInfor.ini");
    ASSERT_TRUE(UploadToolUse(m_moduleFolder, m_server.Url(kToolUsePath).c_str(), m_settings));

    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "isSetAutoRun=1");
    EXPECT_EQ(texts[1],
        "toolcount=5_2014-3-2_2&mcode=M-1&oemName=partner&isSetAutoRun=1&pindrelShowCount=9_2014-3-1_4"
        "&pindrelDownCount=9_2014-3-2_1");
}

TEST_F(StatisticsTest, AcceptedUploadTakesTheSentCountsOff)
{
    // A refused answer, or one without a code, still returns TRUE but keeps every counter; only a
    // failed exchange returns FALSE. On acceptance, the run, show and download counters and the
    // ToolData entry are taken off, while the daily Date is never touched.
    struct {
        const char* name;
        std::string answer;
        bool reachesService;
        BOOL result;
        bool discounted;
    } const rows[] = {
        { "accepted", "code=100", true, TRUE, true },
        { "refused", "code=101", true, TRUE, false },
        { "no code", "cfg=1", true, TRUE, false },
        { "failed exchange", "", false, FALSE, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Write(kToolRunSection, "5_2014-3-2", "2", m_file);
        Write(kToolShowSection, "9_2014-3-2", "1", m_file);
        Write(kToolDownloadSection, "7_2014-3-2", "3", m_file);
        Write("ToolData", "x", "1", m_file);
        Write(kDailyStatSection, "Date", "2014-3-1", m_file);
        if (row.reachesService)
            Serve(kToolUsePath, row.answer);
        else
            m_server.Route(kToolUsePath, testsupport::HttpReply::Status(404, "Not Found"));

        EXPECT_EQ(UploadToolUse(m_moduleFolder, m_server.Url(kToolUsePath).c_str(), m_settings), row.result);
        const char* kept = row.discounted ? "(none)" : nullptr;
        EXPECT_EQ(Value(kToolRunSection, "5_2014-3-2"), CString(kept ? kept : "2"));
        EXPECT_EQ(Value(kToolShowSection, "9_2014-3-2"), CString(kept ? kept : "1"));
        EXPECT_EQ(Value(kToolDownloadSection, "7_2014-3-2"), CString(kept ? kept : "3"));
        EXPECT_EQ(Value("ToolData", "x"), CString(kept ? kept : "1"));
        EXPECT_EQ(Value(kDailyStatSection, "Date"), CString("2014-3-1"));
    }
}

TEST_F(StatisticsTest, RunsCountedDuringTheUploadStay)
{
    Write(kToolRunSection, "5_2014-3-2", "2", m_file);
    // These two counts run while the server handles the request. Tool 5 ends at 3, and only the 2
    // that were sent are taken off, leaving 1; tool 8's new count stays whole.
    Serve(kToolUsePath, "code=100", [this] {
        CountToolUse(5, kToolRunSection, m_file);
        CountToolUse(8, kToolRunSection, m_file);
    });
    ASSERT_TRUE(UploadToolUse(m_moduleFolder, m_server.Url(kToolUsePath).c_str(), m_settings));
    EXPECT_EQ(Value(kToolRunSection, "5_2014-3-2"), CString("1"));
    EXPECT_EQ(Value(kToolRunSection, "8_2014-3-2"), CString("1"));
}

// The counters "key_value" of one field of a form text, without the name.
std::vector<std::string> FieldCounters(const std::string& form, const std::string& name)
{
    std::vector<std::string> counters;
    const std::string prefix = name + "=";
    // The last &name= is used, or the form's start when the field comes first. A field that is not
    // found gives no counters. The value runs to the next & or to the end.
    size_t start = form.rfind("&" + prefix) != std::string::npos ? form.rfind("&" + prefix) + 1 : 0;
    if (form.compare(start, prefix.size(), prefix) != 0)
        return counters;
    start += prefix.size();
    const std::string value = form.substr(start, form.find('&', start) - start);
    // The loop runs up to and including the end so the piece after the last bar is kept, which
    // means an empty value yields one empty counter.
    for (size_t at = 0; at <= value.size();) {
        const size_t bar = std::min(value.find('|', at), value.size());
        counters.push_back(value.substr(at, bar - at));
        at = bar + 1;
    }
    return counters;
}

TEST_F(StatisticsTest, BacklogTooLongForOneFormIsSentOldestDaysFirst)
{
    // 7000 runs over 70 days, the days in no order in the file, and one
    // download on the last day: more than two forms hold, and more than one
    // read of the section's 102,400-byte buffer.
    std::string file = "[ToolData1]\r\n";
    // Each block of 100 runs shares a day. Multiplying the block by 29, which shares no factor
    // with 70, visits all 70 days out of order. Day d becomes month 1 + d/25 and date 1 + d%25, so
    // block 1 gives day 29, month 2, date 5. Ids from 1000 upward keep the 7000 keys distinct.
    for (int i = 0; i < 7000; ++i) {
        const int day = (i / 100) * 29 % 70;
        file += std::to_string(1000 + i) + "_2014-" + std::to_string(1 + day / 25) + "-" + std::to_string(1 + day % 25) + "="
            + std::to_string(1 + i % 3) + "\r\n";
    }
    ASSERT_GT(file.size(), 102'400u);
    // ToolData2 is read as the download section, as its check below shows, and its single counter
    // must travel only with the last form.
    file += "[ToolData2]\r\n9_2014-3-28=4\r\n";
    std::ofstream(platform::NativePath(m_file.view()), std::ios::binary) << file;
    Serve(kToolUsePath, "code=100");

    std::set<std::string> sent;
    // At most four uploads are tried, stopping once the run section is empty; three are expected.
    for (int upload = 1; upload <= 4 && !ReadToolDataSection(m_file, kToolRunSection).IsEmpty(); ++upload) {
        SCOPED_TRACE(upload);
        ASSERT_TRUE(UploadToolUse(m_moduleFolder, m_server.Url(kToolUsePath).c_str(), m_settings));
        const std::string form = Texts().back();
        EXPECT_LE(form.size(), kMaxRequestTextLength);
        // Nothing is sent twice, and what is sent is off the counters.
        const std::string left = "|" + ReadToolDataSection(m_file, kToolRunSection).str() + "|";
        for (const std::string& counter : FieldCounters(form, "toolcount")) {
            EXPECT_TRUE(sent.insert(counter).second) << counter;
            // The key part, up to and including the last underscore, must no longer appear after a
            // bar in what is left.
            EXPECT_EQ(left.find("|" + counter.substr(0, counter.rfind('_') + 1)), std::string::npos) << counter;
        }
    }
    EXPECT_EQ(Texts().size(), 3u);
    EXPECT_EQ(sent.size(), 7000u);
    EXPECT_EQ(ReadToolDataSection(m_file, kToolRunSection), CString());
    EXPECT_EQ(Value(kToolDownloadSection, "9_2014-3-28"), CString("(none)"));

    // The first form held the oldest days: every day it sent is older than
    // or the same as every day it left for later.
    const std::vector<std::string> first = FieldCounters(Texts()[0], "toolcount");
    // Turns the date after the first underscore into year*10000 + month*100 + date, so later days
    // compare greater; month 2, date 5 ends in 0205.
    const auto day = [](const std::string& counter) {
        int year = 0, month = 0, date = 0;
        std::sscanf(counter.c_str() + counter.find('_') + 1, "%d-%d-%d", &year, &month, &date);
        return year * 10000 + month * 100 + date;
    };
    int newestSent = 0;
    for (const std::string& counter : first)
        newestSent = std::max(newestSent, day(counter));
    int oldestLeft = 99999999;
    for (const std::string& counter : FieldCounters(Texts()[1], "toolcount"))
        oldestLeft = std::min(oldestLeft, day(counter));
    EXPECT_LE(newestSent, oldestLeft);
    // The first form must carry over 2500 counters, while the download counter waits for the final
    // form.
    EXPECT_GT(first.size(), 2500u);
    EXPECT_TRUE(FieldCounters(Texts()[0], "pindrelDownCount").empty());
    EXPECT_EQ(FieldCounters(Texts().back(), "pindrelDownCount"), std::vector<std::string> { "9_2014-3-28_4" });
}

TEST_F(StatisticsTest, DailyFormHoldsGamesAndInstalledTools)
{
    Serve(kDailyStatPath, "code=100");
    // The first day sends games and tool ids joined by bars and records the day. On the next day,
    // with no games or tools, the form text is empty yet still sent.
    EXPECT_TRUE(UploadDailyStat(m_moduleFolder, "a", { 5, 9 }, m_settings));
    EXPECT_EQ(Value(kDailyStatSection, "Date"), CString("2014-3-2"));
    m_clock.SetNowUnixSeconds(kNoonOfTheDay + 86'400);
    EXPECT_TRUE(UploadDailyStat(m_moduleFolder, "", {}, m_settings));
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "userGames=a&userToolIds=5|9");
    EXPECT_EQ(texts[1], "");
}

TEST_F(StatisticsTest, DailyGateComparesCalendarDates)
{
    Serve(kDailyStatPath, "code=100");
    // The gate compares the stored date with the clock's calendar day, not the time elapsed. One
    // minute after midnight, a date one day back still sends even though less than a day has
    // passed. A missing or unreadable date also sends, and every sent form records the current
    // day.
    struct {
        const char* name;
        const char* date;
        std::int64_t now;
        bool sends;
    } const rows[] = {
        { "today", "2014-3-2", kNoonOfTheDay, false },
        { "today, just after midnight", "2014-3-2", kNoonOfTheDay - 12 * 3600 + 60, false },
        { "yesterday, less than a day ago", "2014-3-1", kNoonOfTheDay - 12 * 3600 + 60, true },
        { "yesterday", "2014-3-1", kNoonOfTheDay, true },
        { "never", "", kNoonOfTheDay, true },
        { "unreadable", "soon", kNoonOfTheDay, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Write(kDailyStatSection, "Date", row.date, m_file);
        m_clock.SetNowUnixSeconds(row.now);
        const size_t before = m_server.RequestCount();
        EXPECT_EQ(UploadDailyStat(m_moduleFolder, "a", { 5 }, m_settings), row.sends ? TRUE : FALSE);
        EXPECT_EQ(m_server.RequestCount() - before, row.sends ? 1u : 0u);
        EXPECT_EQ(Value(kDailyStatSection, "Date"), CString(row.sends ? "2014-3-2" : row.date));
    }
}

TEST_F(StatisticsTest, RefusedDailyStatisticsAreTriedAgain)
{
    Write(kDailyStatSection, "Date", "2014-3-1", m_file);
    // Neither a refused code nor an HTTP error moves the Date, so the next call tries again.
    Serve(kDailyStatPath, "code=500");
    EXPECT_FALSE(UploadDailyStat(m_moduleFolder, "a", { 5 }, m_settings));
    EXPECT_EQ(Value(kDailyStatSection, "Date"), CString("2014-3-1"));
    m_server.Route(kDailyStatPath, testsupport::HttpReply::Status(503, "Service Unavailable"));
    EXPECT_FALSE(UploadDailyStat(m_moduleFolder, "a", { 5 }, m_settings));
    EXPECT_EQ(Value(kDailyStatSection, "Date"), CString("2014-3-1"));
}

TEST(StatisticsSettings, BuiltInKeyPartHasTwentyTwoCharacters)
{
    // sizeof counts the array's terminating zero, hence the minus one.
    EXPECT_EQ(sizeof kBuiltInStatisticsKeyPart - 1, 22u);
}

} // namespace
