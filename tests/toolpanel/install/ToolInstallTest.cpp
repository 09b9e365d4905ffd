// Installing, running, cancelling and removing tools against the box's
// services program, with real installers and tools of ours.

#include "tests/toolpanel/install/ToolWorkFixture.h"

#include "net/download/HttpDownload.h"
#include "toolpanel/ToolStatistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace toolpanel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

class ToolInstall : public ::testing::Test {
protected:
    int Install(int32_t id, int mode = InstallMode::Panel)
    {
        // Runs InstallTool on a worker thread through RunPumping while this thread serves the
        // panel window, so the worker's progress and item-state messages are handled as they
        // arrive; the result comes back as an int to compare with InstallResult values.
        return box.RunPumping([&] { return box.Work().InstallTool(id, mode); });
    }

    // Starts the tool, waits until it runs, lets it end and waits until
    // its run is over.
    void RunAndRelease(int32_t id, const std::string& programFolder)
    {
        ASSERT_TRUE(box.Work().StartRun(id));
        // Waits for the catalogue to report the tool as Running before touching the probe's files,
        // so the release below is only written once the work has started the process.
        box.PumpUntil([&] { return box.Catalogue().GetCatalogueToolState(id) == ToolState::Running; });
        // The probe appends its line before it begins polling for "release"; on a second run the
        // log already holds the first run's line, so this wait passes at once, and the release
        // still ends that run because the probe only checks for the file after logging.
        box.PumpUntil([&] { return !box.LogLines(programFolder + "/runs.log").empty(); });
        // The probe polls every 10 ms for "release" beside its own file, removes it and exits;
        // Native maps the module-relative path to a host path.
        std::ofstream(box.Module().Native(programFolder + "/release")).put('x');
        // The return to Installed is how the test sees that the work noticed the process end.
        box.PumpUntil([&] { return box.Catalogue().GetCatalogueToolState(id) == ToolState::Installed; });
    }

    // Keeps only item-state posts whose lParam is the tool id and returns their wParam codes in
    // handled order; paused posts are dropped by the message check.
    std::vector<WPARAM> StatesPostedFor(int32_t id) const
    {
        std::vector<WPARAM> states;
        for (const SeenPost& post : box.Posts()) {
            if (post.message == kItemStateMessage && post.lParam == id)
                states.push_back(post.wParam);
        }
        return states;
    }

    CString Statistics() const { return StatisticsFilePath(box.Module().Folder()); }

    ToolWorkFixture box;
};

// The first line answers 404, so the install only succeeds by falling back to DownloadUrl2, which
// serves the package.
TEST_F(ToolInstall, ACatalogueToolComesOverItsSecondLineWhenTheFirstFailsAndItsInstallerRunsToItsEnd)
{
    box.StartServices();
    box.Publish({ .id = 501, .lines = { "<missing>", "<package>" } });

    EXPECT_EQ(Install(501), InstallResult::Installed);

    EXPECT_EQ(box.Catalogue().GetCatalogueToolState(501), ToolState::Installed);
    // The program lands in the entry's DownloadFileDir, while the entry and the served icon are
    // kept under a folder named by the id.
    EXPECT_TRUE(box.Module().Exists("tools/probe/Probe.exe"));
    EXPECT_TRUE(box.Module().Exists("traviktools/nimbetskin/501/Tamlor.txt"));
    EXPECT_TRUE(box.Module().Exists("traviktools/nimbetskin/501/probe.png"));
    // The package goes once its installer has ended.
    EXPECT_FALSE(box.Module().Exists("tools/probe/501_p.dat"));
    EXPECT_FALSE(box.Module().Exists("tools/probe/501_p.dat.down"));
    // An id the panel did not show yet is added at the front.
    EXPECT_THAT(StatesPostedFor(501), ElementsAre(ItemStateCode::Redraw, ItemStateCode::AddAtFront, ItemStateCode::Redraw));
    // Every progress message belongs to 501, and the last one reports the whole package, whose
    // size is checked against a package built the same way as the served one.
    const std::vector<SeenProgress> progress = box.Progress();
    ASSERT_FALSE(progress.empty());
    for (const SeenProgress& seen : progress)
        EXPECT_EQ(seen.toolId, 501);
    EXPECT_EQ(progress.back().done, progress.back().total);
    EXPECT_EQ(progress.back().total, static_cast<int>(box.PackageBytes({ .id = 501 }).size()));
    // Only recommended downloads are counted.
    EXPECT_EQ(ReadToolDataSection(Statistics(), kToolDownloadSection), CString());
}

TEST_F(ToolInstall, AnInstalledToolWithoutUpgradeHasNothingToDoAndMovesToTheFront)
{
    box.StartServices();
    box.Publish({ .id = 502 });
    ASSERT_EQ(Install(502), InstallResult::Installed);
    // Clearing what was seen leaves only the second install's posts and progress to check.
    box.ClearSeen();

    EXPECT_EQ(Install(502), InstallResult::NothingToDo);

    // Only MoveToFront is posted, with no Redraw around it and no progress, since nothing is
    // downloaded.
    EXPECT_THAT(StatesPostedFor(502), ElementsAre(ItemStateCode::MoveToFront));
    EXPECT_THAT(box.Progress(), IsEmpty());
}

TEST_F(ToolInstall, ARecommendedDownloadIsCountedAndMovesTheKnownToolToTheFront)
{
    box.StartServices();
    box.Publish({ .id = 503 });
    // Placing 503 in the catalogue beforehand makes it a known tool, so the post is
    // MoveToFrontRecommended rather than the AddAtFront that 501 got.
    box.Catalogue().SetToolGroupAndPosition(503, 0, 0);

    EXPECT_EQ(Install(503, InstallMode::Recommended), InstallResult::Installed);

    EXPECT_THAT(StatesPostedFor(503),
        ElementsAre(ItemStateCode::Redraw, ItemStateCode::MoveToFrontRecommended, ItemStateCode::Redraw));
    // The download section holds one entry: the id, three dash-separated numbers and the count 1.
    EXPECT_THAT(ReadToolDataSection(Statistics(), kToolDownloadSection).str(), MatchesRegex("503_[0-9]+-[0-9]+-[0-9]+_1"));
}

TEST_F(ToolInstall, AToolRunsWithItsParametersUntilItsProcessEndsAndEachRunIsCounted)
{
    box.StartServices();
    // The quotes group "two words" into one argument; the probe joins its arguments with single
    // spaces, so the log shows them without quotes.
    box.Publish({ .id = 504, .runParam = "-window \"two words\"" });
    ASSERT_EQ(Install(504), InstallResult::Installed);

    RunAndRelease(504, "tools/probe");
    RunAndRelease(504, "tools/probe");

    const std::vector<std::string> runs = box.LogLines("tools/probe/runs.log");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_THAT(runs[0], MatchesRegex("ran [0-9]+ -window two words"));
    // Both runs fall under one entry, whose count reaches 2.
    EXPECT_THAT(ReadToolDataSection(Statistics(), kToolRunSection).str(), MatchesRegex("504_[0-9]+-[0-9]+-[0-9]+_2"));
}

TEST_F(ToolInstall, ACancelledDownloadStopsThePausedItemAndTheNextInstallResumesItsPartialFile)
{
    // The [Pace] line paces the package's delivery, so progress messages arrive while the download
    // is still incomplete.
    box.StartServices("[Pace]\n/packages/505_p.dat=8192 5\n");
    box.Publish({ .id = 505 });
    // Starting at -1 lets the handler cancel once only, on the first progress with 0 < done <
    // total; it runs on the test thread while the worker waits on that message.
    int cancelled = -1;
    box.OnProgress([&](const SeenProgress& seen) {
        if (cancelled == -1 && seen.done > 0 && seen.done < seen.total)
            cancelled = box.Work().CancelToolDownload(505);
    });

    EXPECT_EQ(Install(505), InstallResult::Stopped);

    // Cancelling a live download returns 1, whereas cancelling again at 145, with nothing
    // downloading, returns 0.
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(box.Catalogue().GetCatalogueToolState(505), ToolState::Stopped);
    EXPECT_EQ(box.Catalogue().GetToolDownloader(505), nullptr);
    // The partial ".down" file is kept for the next install, while the downloader is gone and the
    // program was never installed.
    EXPECT_TRUE(box.Module().Exists("tools/probe/505_p.dat.down"));
    EXPECT_FALSE(box.Module().Exists("tools/probe/Probe.exe"));
    bool paused = false;
    // Looks for a paused post for 505 carrying wParam 1.
    for (const SeenPost& post : box.Posts())
        paused = paused || (post.message == kItemPausedMessage && post.wParam == 1 && post.lParam == 505);
    EXPECT_TRUE(paused);
    EXPECT_EQ(box.Work().CancelToolDownload(505), 0);

    // The partial file's size before the retry; the retried download's first progress must already
    // report at least that many bytes done, showing that it continued rather than started over.
    const auto partial = static_cast<int>(std::filesystem::file_size(box.Module().Native("tools/probe/505_p.dat.down")));
    box.ClearSeen();
    EXPECT_EQ(Install(505), InstallResult::Installed);

    ASSERT_FALSE(box.Progress().empty());
    EXPECT_GE(box.Progress().front().done, partial);
    EXPECT_TRUE(box.Module().Exists("tools/probe/Probe.exe"));
    EXPECT_EQ(box.Catalogue().GetCatalogueToolState(505), ToolState::Installed);
}

TEST_F(ToolInstall, DeletingAToolRemovesItsPackageFolderAndEntryAndKeepsTheOtherToolsFiles)
{
    box.StartServices();
    box.Publish({ .id = 506, .folder = "tools/first" });
    box.Publish({ .id = 507, .folder = "tools/second" });
    ASSERT_EQ(Install(506), InstallResult::Installed);
    ASSERT_EQ(Install(507), InstallResult::Installed);

    // DeleteToolFiles reports success as 1.
    EXPECT_EQ(box.Work().DeleteToolFiles(506), 1);

    EXPECT_FALSE(box.Module().Exists("tools/first"));
    EXPECT_FALSE(box.Module().Exists("traviktools/nimbetskin/506"));
    EXPECT_FALSE(box.Catalogue().HasTool(506));
    EXPECT_TRUE(box.Module().Exists("tools/second/Probe.exe"));
    EXPECT_TRUE(box.Module().Exists("traviktools/nimbetskin/507/Tamlor.txt"));
    // The user's list is named by setup.userFileName; catalogue tools appear in it as "|<id>:",
    // and only 507's entry must remain.
    const std::string list = box.Module().ReadUtf8("traviktools/users/tester.ini");
    EXPECT_THAT(list, ::testing::HasSubstr("|507:"));
    EXPECT_THAT(list, ::testing::Not(::testing::HasSubstr("|506:")));
}

TEST_F(ToolInstall, ALocalProgramIsKeptInTheUsersListAndRunsUncounted)
{
    box.StartServices();
    // The empty write puts a file at the destination, which copy_file then overwrites with the
    // probe.
    box.Module().WriteBytes("mine/Probe.exe", "");
    std::filesystem::copy_file(TOOL_PROBE, box.Module().Native("mine/Probe.exe"), std::filesystem::copy_options::overwrite_existing);
    // Folder() gives the system form, so the program's path is joined with a backslash.
    const CString path = box.Module().Folder() + "mine\\Probe.exe";

    const int32_t id = box.Work().AddLocalToolFromPath(Gbk("我的工具"), path);

    EXPECT_EQ(id, -101);
    // A local program is listed by name with a "*" prefix, where catalogue tools use "|<id>".
    EXPECT_THAT(box.Module().ReadUtf8("traviktools/users/tester.ini"), ::testing::HasSubstr("*我的工具:0"));
    // A local program has nothing to download, so installing it is NothingToDo.
    EXPECT_EQ(box.RunPumping([&] { return box.Work().InstallTool(id, InstallMode::Panel); }), InstallResult::NothingToDo);
    RunAndRelease(id, "mine");
    EXPECT_EQ(box.LogLines("mine/runs.log").size(), 1u);
    // Runs of local programs add nothing to the run section.
    EXPECT_EQ(ReadToolDataSection(Statistics(), kToolRunSection), CString());
}

TEST_F(ToolInstall, ALocalProgramWhoseFileIsGoneIsNeverDownloaded)
{
    box.StartServices();
    // The path names a file that was never created.
    const int32_t id = box.Work().AddLocalToolFromPath("gone", box.Module().Folder() + "gone\\Probe.exe");

    EXPECT_EQ(box.RunPumping([&] { return box.Work().InstallTool(id, InstallMode::Panel); }), InstallResult::Failed);

    EXPECT_EQ(box.Catalogue().GetCatalogueToolState(id), ToolState::None);
    // The failure leaves the state at None and posts nothing to the panel.
    EXPECT_THAT(box.Posts(), IsEmpty());
}

TEST_F(ToolInstall, APackageThatAnInterruptedInstallLeftWholeIsInstalledWithoutTryingTheOtherLines)
{
    box.StartServices();
    box.Publish({ .id = 511, .lines = { "<package>", "<missing>" } });
    // What a box killed between the download and its installer keeps.
    std::filesystem::create_directories(box.Module().Native("tools/probe"));
    // Downloads the whole package straight to the file an install would name, leaving the state
    // that a box killed between the download and the installer keeps.
    CHttpDownload download;
    ASSERT_EQ(download.Download(CString(box.Url("/packages/511_p.dat").c_str()), box.Module().Folder() + "tools\\probe\\511_p.dat",
                  TRUE),
        DOWNLOAD_DONE);

    EXPECT_EQ(Install(511), InstallResult::Installed);

    EXPECT_TRUE(box.Module().Exists("tools/probe/Probe.exe"));
    EXPECT_FALSE(box.Module().Exists("tools/probe/511_p.dat"));
}

TEST_F(ToolInstall, AnArchiveToolIsUnpackedOnItsFirstRunUninstalledByItsOwnUninstallerAndItsFilesDeleted)
{
    box.StartServices();
    // One registry spec serves three uses: the package maker's --registry, the uninstaller's ini
    // and the entry's UninstallKey.
    const std::string spec = "HKEY_LOCAL_MACHINE\\SOFTWARE\\TravikTest\\Arch&InstallDir|";
    const std::string uninstallIni = box.ScratchFile("uninst.ini", "[Uninstall]\r\nRegistry=" + spec + "\r\n");
    // The inner package holds the probe, the uninstaller and its ini and unpacks to
    // "..\\..\\Programs\\Arch\\" relative to its own folder: from tools/arch that reaches
    // Programs/Arch under the module folder.
    const std::string unpacker = box.ScratchFile("Setup.exe",
        box.MakePackage("unpacker", { std::string("Probe.exe=") + TOOL_PROBE, std::string("uninst.exe=") + CATALOGUE_PROGRAMS + "/ToolUninstaller",
            "uninst.ini=" + uninstallIni }, "..\\..\\Programs\\Arch\\", spec));
    // The published package carries only Setup.exe; DeCompressionPath points the work at it, and
    // FileName locates the program through the registry spec.
    box.Publish({ .id = 508, .folder = "tools/arch", .flag = ToolFlag::ArchiveTool,
        .extraKeys = "DeCompressionPath=tools\\arch\\Setup.exe\r\nUninstallKey=" + spec + "\r\n",
        .fileName = spec + "Probe.exe", .packageBytes = box.MakePackage("508_p.dat", { "Setup.exe=" + unpacker }) });

    ASSERT_EQ(Install(508), InstallResult::Installed);
    EXPECT_TRUE(box.Module().Exists("tools/arch/Setup.exe"));
    EXPECT_FALSE(box.Module().Exists("Programs/Arch/Probe.exe"));

    // The first open unpacks and does not start the tool; the next starts it.
    EXPECT_EQ(box.RunPumping([&] { return box.Work().RunTool(508); }), TRUE);
    EXPECT_TRUE(box.Module().Exists("Programs/Arch/Probe.exe"));
    EXPECT_THAT(box.LogLines("Programs/Arch/runs.log"), IsEmpty());
    RunAndRelease(508, "Programs/Arch");
    EXPECT_EQ(box.LogLines("Programs/Arch/runs.log").size(), 1u);

    // The uninstaller removes Programs/Arch after UninstallTool returns, so the test pumps until
    // the folder is gone, and the state stays Installed.
    EXPECT_EQ(box.Work().UninstallTool(508), 0);
    box.PumpUntil([&] { return !box.Module().Exists("Programs/Arch"); });
    EXPECT_EQ(box.Catalogue().GetCatalogueToolState(508), ToolState::Installed);

    EXPECT_EQ(box.Work().DeleteToolFiles(508), 1);
    EXPECT_FALSE(box.Module().Exists("tools/arch"));
    EXPECT_FALSE(box.Module().Exists("traviktools/nimbetskin/508"));
    EXPECT_FALSE(box.Catalogue().HasTool(508));
}

TEST_F(ToolInstall, OfTwoSharedInstallToolsStartedTogetherExactlyOneDownloadsAndBothEndInstalled)
{
    box.StartServices("[Pace]\n/packages/509_p.dat=16384 5\n/packages/510_p.dat=16384 5\n");
    box.Publish({ .id = 509, .folder = "tools/shared", .flag = ToolFlag::SharedInstall });
    box.Publish({ .id = 510, .folder = "tools/shared", .flag = ToolFlag::SharedInstall });

    // StartInstall returns without waiting, so both installs are in flight before the pump begins.
    ASSERT_TRUE(box.Work().StartInstall(509, InstallMode::Panel));
    ASSERT_TRUE(box.Work().StartInstall(510, InstallMode::Panel));
    // Waits until both tools are Installed, the shared program exists and neither package file
    // remains.
    box.PumpUntil([&] {
        return box.Catalogue().GetCatalogueToolState(509) == ToolState::Installed
            && box.Catalogue().GetCatalogueToolState(510) == ToolState::Installed && box.Module().Exists("tools/shared/Probe.exe")
            && !box.Module().Exists("tools/shared/509_p.dat") && !box.Module().Exists("tools/shared/510_p.dat");
    });

    // The set of tool ids seen in progress messages must have one member: only one of the two
    // tools downloaded.
    std::set<int> downloaded;
    for (const SeenProgress& seen : box.Progress())
        downloaded.insert(seen.toolId);
    EXPECT_EQ(downloaded.size(), 1u);
}

} // namespace
} // namespace toolpanel::testing
