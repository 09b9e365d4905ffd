// Stopping the tool work, as the panel does before its window goes: no
// worker outlives it, none is waited for longer than it takes to notice,
// and every tool is left in a true state.

#include "tests/toolpanel/install/ToolWorkFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace toolpanel::testing {
namespace {

TEST(ToolWorkStop, ADownloadThatStopsMidwayLeavesItsPartialFileForTheNextInstall)
{
    ToolWorkFixture box;
    box.StartServices("[Pace]\n/packages/801_p.dat=4096 10\n");
    box.Publish({ .id = 801 });
    ASSERT_TRUE(box.Work().StartInstall(801, InstallMode::Panel));
    box.PumpUntil([&] {
        const std::vector<SeenProgress> progress = box.Progress();
        return !progress.empty() && progress.back().done > 0;
    });

    box.Work().Stop();

    EXPECT_EQ(box.Catalogue().GetCatalogueToolState(801), ToolState::Stopped);
    EXPECT_EQ(box.Catalogue().GetToolDownloader(801), nullptr);
    EXPECT_TRUE(box.Module().Exists("tools/probe/801_p.dat.down"));
    EXPECT_FALSE(box.Module().Exists("tools/probe/Probe.exe"));
    EXPECT_FALSE(box.Work().StartInstall(801, InstallMode::Panel));
    EXPECT_FALSE(box.Work().StartToolUseUpload());
}

TEST(ToolWorkStop, ARunningToolKeepsRunningAndGoesBackToInstalled)
{
    ToolWorkFixture box;
    box.StartServices();
    box.Publish({ .id = 802 });
    ASSERT_EQ(box.RunPumping([&] { return box.Work().InstallTool(802, InstallMode::Panel); }), InstallResult::Installed);
    ASSERT_TRUE(box.Work().StartRun(802));
    box.PumpUntil([&] { return !box.LogLines("tools/probe/runs.log").empty(); });
    box.PumpUntil([&] { return box.Catalogue().GetCatalogueToolState(802) == ToolState::Running; });

    box.Work().Stop();

    EXPECT_EQ(box.Catalogue().GetCatalogueToolState(802), ToolState::Installed);
    // The tool still runs; it ends when it is let go.
    EXPECT_FALSE(box.Module().Exists("tools/probe/release"));
    std::ofstream(box.Module().Native("tools/probe/release")).put('x');
    box.PumpUntil([&] { return !box.Module().Exists("tools/probe/release"); });
}

} // namespace
} // namespace toolpanel::testing
