// The usage statistics as the tool work counts and sends them: runs and
// recommended downloads counted per day, the tool-use upload emptying what
// it sent, and the daily statistics at most once a calendar day.

#include "tests/toolpanel/install/ToolWorkFixture.h"

#include "toolpanel/ToolStatistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace toolpanel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

TEST(ToolUseStatistics, CountedRunsAndDownloadsAreSentAndTakenOffTheCounters)
{
    ToolWorkFixture box;
    box.StartServices();
    box.Publish({ .id = 701 });
    ASSERT_EQ(box.RunPumping([&] { return box.Work().InstallTool(701, InstallMode::Recommended); }),
        InstallResult::Installed);
    ASSERT_TRUE(box.Work().StartRun(701));
    box.PumpUntil([&] { return !box.LogLines("tools/probe/runs.log").empty(); });
    std::ofstream(box.Module().Native("tools/probe/release")).put('x');
    box.PumpUntil([&] { return box.Catalogue().GetCatalogueToolState(701) == ToolState::Installed; });

    ASSERT_TRUE(box.Work().StartToolUseUpload());
    box.PumpUntil([&] { return !box.Services().JournalLines("ToolUseData").empty(); });
    const CString file = StatisticsFilePath(box.Module().Folder());
    box.PumpUntil([&] {
        return ReadToolDataSection(file, kToolRunSection).IsEmpty() && ReadToolDataSection(file, kToolDownloadSection).IsEmpty();
    });

    const std::vector<std::string> sent = box.Services().JournalLines("ToolUseData");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_THAT(sent[0], MatchesRegex("toolcount=701_[0-9-]+_1&isSetAutoRun=1&pindrelDownCount=701_[0-9-]+_1"));
}

TEST(ToolUseStatistics, TheDailyStatisticsNameTheInstalledCatalogueToolsOnceADay)
{
    ToolWorkFixture box;
    box.StartServices();
    box.Publish({ .id = 702, .folder = "tools/first" });
    box.Publish({ .id = 703, .folder = "tools/second" });
    ASSERT_EQ(box.RunPumping([&] { return box.Work().InstallTool(703, InstallMode::Panel); }), InstallResult::Installed);
    ASSERT_EQ(box.RunPumping([&] { return box.Work().InstallTool(702, InstallMode::Panel); }), InstallResult::Installed);
    box.Work().AddLocalToolFromPath("mine", box.Module().Folder() + "tools\\first\\Probe.exe");

    EXPECT_TRUE(box.Work().UploadDailyStatistics(Gbk("游戏甲")));
    EXPECT_FALSE(box.Work().UploadDailyStatistics(Gbk("游戏甲")));

    // The service keeps the text as the box sent it, in GBK; local programs are not named.
    EXPECT_THAT(box.Services().JournalLines("OneDayStat"), ElementsAre(Gbk("userGames=游戏甲&userToolIds=702|703").str()));
}

} // namespace
} // namespace toolpanel::testing
