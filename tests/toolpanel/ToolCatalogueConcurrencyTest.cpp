// Readers and writers of the catalogue at once, as the panel's window
// thread, its workers and the exports use it; run under ThreadSanitizer.

#include "toolpanel/ToolCatalogue.h"

#include "tests/toolpanel/ModuleFolderFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace toolpanel {
namespace {

using testing::ModuleFolderFixture;

// The number of rounds each thread runs; catalogue ids cycle through the eight written entries.
constexpr int kRounds = 300;

TEST(ToolCatalogueConcurrency, ReadersAndWritersAtOnce)
{
    ModuleFolderFixture module;
    // Entries 1 to 8 each get their named icon, so the catalogue thread can add them from disk
    // without a fetcher.
    for (int id = 1; id <= 8; ++id)
        module.WriteEntry(id, "GameId=" + std::to_string(id) + "\nver=1\nNormalPicture=i.png\nFileName=t.exe\n", "i.png");
    ToolCatalogue catalogue(module.Folder());

    std::vector<std::thread> threads;
    // First writer: adds a local tool, renames it, and removes it on odd rounds.
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            int32_t id = catalogue.AddLocalTool("L", "C:\\l.exe", 0, i);
            catalogue.RenameTool(id, "M");
            if (i % 2)
                catalogue.RemoveTool(id);
        }
    });
    // Second writer: adds catalogue tools, marks them Running, and removes one every fifth round,
    // so later adds of the same id find it absent again.
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            int32_t id = 1 + i % 8;
            catalogue.AddCatalogueTool(id, 0);
            catalogue.SetToolState(id, ToolState::Running);
            if (i % 5 == 0)
                catalogue.RemoveTool(id);
        }
    });
    // Third writer: install claims and positions, with a full clear every 50 rounds racing the
    // other writers.
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            int32_t id = 1 + i % 8;
            InstallClaim claim = catalogue.ClaimToolForInstall(id);
            if (!claim.Busy)
                catalogue.SetToolState(id, ToolState::Installed);
            // This setter creates a missing record, so it brings back ids that the other threads
            // removed or cleared.
            catalogue.SetToolGroupAndPosition(id, 0, i);
            if (i % 50 == 0)
                catalogue.ClearCatalogue();
        }
    });
    // The only reading thread: each snapshot must be consistent, with every record's ToolId equal
    // to its map key.
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            CString ids = catalogue.BuildIdGameIdList();
            CString upgrades;
            catalogue.BuildUpgradeListText(upgrades);
            ToolMap snapshot = catalogue.Snapshot();
            for (const auto& [id, record] : snapshot)
                EXPECT_EQ(record.ToolId, id);
            catalogue.GetCatalogueToolState(1 + i % 8);
            // Ids from -101 downward, the range local tools are given.
            catalogue.GetToolName(-101 - i);
            catalogue.IsSharedPackageBusy();
            catalogue.CountLocalTools();
            catalogue.IsToolInstalled(1 + i % 8);
            catalogue.SetCurrentDownloadLine(i % 3);
            catalogue.GetCurrentDownloadLine();
        }
    });
    for (auto& thread : threads)
        thread.join();
}

// Eight threads claim id 12 at once; the claim is one test-and-set, so exactly one sees it not
// busy and the id ends in Downloading.
TEST(ToolCatalogueConcurrency, ExactlyOneInstallClaimsATool)
{
    ToolCatalogue catalogue("\\m\\");
    std::atomic<int> winners { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            if (!catalogue.ClaimToolForInstall(12).Busy)
                ++winners;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(winners.load(), 1);
    EXPECT_EQ(catalogue.GetCatalogueToolState(12), ToolState::Downloading);
}

TEST(ToolCatalogueConcurrency, LocalIdsAreNeverHandedOutTwice)
{
    ToolCatalogue catalogue("\\m\\");
    std::vector<std::vector<int32_t>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                seen[t].push_back(catalogue.AddLocalTool("x", "C:\\x.exe", 0, i));
        });
    for (auto& thread : threads)
        thread.join();
    // 4 × 200 = 800 local tools, all kept. After handing out -101 to -900, the next id is -901, so
    // no id was skipped or reused.
    EXPECT_EQ(catalogue.Count(), 800u);
    EXPECT_EQ(catalogue.NextLocalToolId(), -901);
}

} // namespace
} // namespace toolpanel
