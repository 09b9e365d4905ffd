/*
 * Unit tests for ToolRecord and ToolCatalogue. They cover record defaults and copying, getter
 * defaults for absent ids, which setters create a record and which refuse, local-id numbering and
 * name cleaning, and the list texts the catalogue builds. Further tests check the shared-package
 * and install-claim rules, the download line, and the installed check on disk. The
 * AddCatalogueTool fixture writes entry files into a module folder and, where an entry is missing,
 * installs an entry fetcher, showing when the add fetches and when it refuses.
 */
#include "toolpanel/ToolCatalogue.h"

#include "tests/toolpanel/ModuleFolderFixture.h"

#include <gtest/gtest.h>

namespace toolpanel {
namespace {

using testing::ModuleFolderFixture;

// Sets the three fields most tests vary; every other field keeps ToolRecord's defaults.
ToolRecord Record(int32_t id, int32_t flag = 0, int32_t state = ToolState::None)
{
    ToolRecord record;
    record.ToolId = id;
    record.Flag = flag;
    record.State = state;
    return record;
}

// Position defaults to -1, while every other number is zero, the downloader null, and the nested
// structs default-built.
TEST(ToolRecord, DefaultsArePositionMinusOneAndZeros)
{
    ToolRecord record;
    EXPECT_EQ(record.Position, -1);
    EXPECT_EQ(record.State, ToolState::None);
    EXPECT_EQ(record.ToolId, 0);
    EXPECT_EQ(record.GameId, 0);
    EXPECT_EQ(record.Flag, 0);
    EXPECT_EQ(record.UpgradeKind, UpgradeKind::None);
    EXPECT_EQ(record.Ver, 0);
    EXPECT_EQ(record.SkinVer, 0);
    EXPECT_EQ(record.IsLocal, 0);
    EXPECT_EQ(record.Group, 0);
    EXPECT_TRUE(record.DownloadUrls.empty());
    EXPECT_EQ(record.Downloader, nullptr);
    EXPECT_EQ(record.Frame, FlashFrame());
    EXPECT_EQ(record.Message, ToolMessage());
}

// Changing the original's URL list after copying leaves the copy's element alone, so the copy
// holds its own vector.
TEST(ToolRecord, CopiesEveryField)
{
    ToolRecord record = Record(7, ToolFlag::FlashGame);
    record.DownloadUrls = { "a", "", "c" };
    record.Frame.FrameWidth = 800;
    record.Frame.FlashName = "f";
    record.Message.MessageTitle = "t";
    ToolRecord copy = record;
    EXPECT_EQ(copy, record);
    record.DownloadUrls[0] = "changed";
    EXPECT_EQ(copy.DownloadUrls[0], "a");
}

TEST(ToolCatalogue, AbsentIdsGiveDefaultsAndAddNothing)
{
    // For an absent id, game id gives -1, group and position give (0, -1), and the rest give zero
    // or empty; Count staying 0 shows no getter inserts a record.
    ToolCatalogue catalogue("\\m\\");
    EXPECT_EQ(catalogue.GetToolGameId(5), -1);
    EXPECT_EQ(catalogue.GetToolFlag(5), 0);
    EXPECT_EQ(catalogue.GetToolUpgradeKind(5), 0);
    EXPECT_EQ(catalogue.GetCatalogueToolState(5), 0);
    EXPECT_EQ(catalogue.IsLocalTool(5), 0);
    EXPECT_EQ(catalogue.GetToolName(5), "");
    EXPECT_EQ(catalogue.GetToolExePath(5), "");
    EXPECT_TRUE(catalogue.GetToolDownloadUrls(5).empty());
    EXPECT_EQ(catalogue.GetToolFlashFrame(5), FlashFrame());
    EXPECT_EQ(catalogue.GetToolVersions(5), std::make_pair(0, 0));
    EXPECT_EQ(catalogue.GetToolGroupAndPosition(5), std::make_pair(0, -1));
    EXPECT_EQ(catalogue.GetToolDownloader(5), nullptr);
    EXPECT_FALSE(catalogue.GetTool(5).has_value());
    EXPECT_FALSE(catalogue.IsToolInstalled(5));
    EXPECT_FALSE(catalogue.ToolExeExists(5));
    EXPECT_EQ(catalogue.Count(), 0u);
}

TEST(ToolCatalogue, LateWritesDoNotBringADeletedToolBack)
{
    ToolCatalogue catalogue("\\m\\");
    // Provides an aligned, non-null pointer value to store; the test only compares and stores it.
    alignas(64) unsigned char storage[64] = {};
    auto* downloader = reinterpret_cast<CHttpDownload*>(storage);
    // The state, downloader and rename setters return false for an absent id instead of creating
    // it, so a write arriving after removal cannot bring the tool back.
    EXPECT_FALSE(catalogue.SetToolState(9, ToolState::Installed));
    EXPECT_FALSE(catalogue.SetToolDownloader(9, downloader));
    EXPECT_FALSE(catalogue.RenameTool(9, "x"));
    EXPECT_FALSE(catalogue.HasTool(9));
}

TEST(ToolCatalogue, GroupAndPositionSetterCreatesTheRecord)
{
    ToolCatalogue catalogue("\\m\\");
    // Unlike those setters, this one inserts a record with otherwise default fields. Its game id
    // is 0, against the -1 reported for an absent id.
    catalogue.SetToolGroupAndPosition(9, 2, 4);
    ASSERT_TRUE(catalogue.HasTool(9));
    EXPECT_EQ(catalogue.GetToolGroupAndPosition(9), std::make_pair(2, 4));
    EXPECT_EQ(catalogue.GetCatalogueToolState(9), ToolState::None);
    EXPECT_EQ(catalogue.GetToolGameId(9), 0);
}

TEST(ToolCatalogue, LocalIdsCountDownFromMinusOneHundredAndOne)
{
    ToolCatalogue catalogue("\\m\\");
    // The first local id is -101, and each later one is one lower. The ToolMap overload puts the
    // record into that map, not the catalogue, yet still takes its id from the catalogue's
    // counter. A new catalogue starts again at -101, so the counter belongs to each object.
    EXPECT_EQ(catalogue.AddLocalTool("A", "C:\\a.exe", 0, 0), -101);
    ToolMap temporary;
    EXPECT_EQ(catalogue.AddLocalTool(temporary, "B", "C:\\b.exe", 0, 1), -102);
    EXPECT_EQ(catalogue.NextLocalToolId(), -103);
    EXPECT_TRUE(catalogue.HasTool(-101));
    EXPECT_FALSE(catalogue.HasTool(-102));
    ASSERT_TRUE(temporary.contains(-102));
    EXPECT_EQ(temporary[-102].IsLocal, 1);
    EXPECT_EQ(temporary[-102].State, ToolState::None);

    ToolCatalogue nextLoad("\\m\\");
    EXPECT_EQ(nextLoad.NextLocalToolId(), -101);
}

TEST(ToolCatalogue, LocalNamesLoseListSeparatorsAndBarPathsAreRefused)
{
    ToolCatalogue catalogue("\\m\\");
    // Local names lose "|" and ":" on add and on rename. A path containing "|" is refused with id
    // 0 and nothing added. Catalogue tool 7 keeps those characters on rename.
    int32_t id = catalogue.AddLocalTool("a|b:c", "D:\\Games\\x.exe", 0, 0);
    EXPECT_EQ(catalogue.GetToolName(id), "abc");
    EXPECT_EQ(catalogue.GetToolExePath(id), "D:\\Games\\x.exe");

    EXPECT_TRUE(catalogue.RenameTool(id, "n|e:w"));
    EXPECT_EQ(catalogue.GetToolName(id), "new");

    EXPECT_EQ(catalogue.AddLocalTool("x", "D:\\a|b.exe", 0, 0), 0);
    EXPECT_EQ(catalogue.Count(), 1u);

    catalogue.InsertTool(Record(7));
    EXPECT_TRUE(catalogue.RenameTool(7, "a|b:c"));
    EXPECT_EQ(catalogue.GetToolName(7), "a|b:c");
}

TEST(ToolCatalogue, IdGameIdListVisitsLocalProgramsFirst)
{
    ToolCatalogue catalogue("\\m\\");
    EXPECT_EQ(catalogue.BuildIdGameIdList(), "");
    ToolRecord tool = Record(7);
    tool.GameId = 55;
    catalogue.InsertTool(tool);
    catalogue.AddLocalTool("A", "C:\\a.exe", 0, 0);
    // Entries are "id:gameId" joined by "|", with the local tool's negative id listed before
    // catalogue id 7; an empty catalogue gives an empty text.
    EXPECT_EQ(catalogue.BuildIdGameIdList(), "-101:0|7:55");
}

// Only SharedInstall tools count, so the plain download of id 2 is ignored; busy holds unless
// exactly one shared tool is Downloading, so none counts as busy too.
TEST(ToolCatalogue, SharedPackageBusyUnlessExactlyOneDownloads)
{
    struct Case {
        const char* name;
        int downloading;
        bool busy;
    } cases[] = {
        { "none", 0, true },
        { "one", 1, false },
        { "two", 2, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolCatalogue catalogue("\\m\\");
        catalogue.InsertTool(Record(1, ToolFlag::SharedInstall, ToolState::Installed));
        catalogue.InsertTool(Record(2, 0, ToolState::Downloading));
        for (int i = 0; i < c.downloading; ++i)
            catalogue.InsertTool(Record(10 + i, ToolFlag::SharedInstall, ToolState::Downloading));
        EXPECT_EQ(catalogue.IsSharedPackageBusy(), c.busy);
    }
}

TEST(ToolCatalogue, LastSharedPackageToolWhenExactlyOneInTheGroup)
{
    // True when exactly one tool has SharedInstall. An empty catalogue gives false, and a second
    // shared tool, even one also flagged Game, makes it false again.
    ToolCatalogue catalogue("\\m\\");
    EXPECT_FALSE(catalogue.IsLastSharedPackageTool());
    catalogue.InsertTool(Record(1, ToolFlag::SharedInstall));
    catalogue.InsertTool(Record(2));
    EXPECT_TRUE(catalogue.IsLastSharedPackageTool());
    catalogue.InsertTool(Record(3, ToolFlag::SharedInstall | ToolFlag::Game));
    EXPECT_FALSE(catalogue.IsLastSharedPackageTool());
}

TEST(ToolCatalogue, CountsAndSilentUpgrades)
{
    ToolCatalogue catalogue("\\m\\");
    catalogue.AddLocalTool("A", "C:\\a.exe", 0, 0);
    for (int32_t id : { 3, 5, 8 }) {
        ToolRecord record = Record(id);
        record.UpgradeKind = id == 8 ? UpgradeKind::Optional : UpgradeKind::Silent;
        catalogue.InsertTool(record);
    }
    // Local and server counts add up to Count; ListSilentUpgrades gives the Silent ids 3 and 5 and
    // leaves out Optional 8.
    EXPECT_EQ(catalogue.CountLocalTools(), 1);
    EXPECT_EQ(catalogue.CountServerTools(), 3);
    EXPECT_EQ(static_cast<size_t>(catalogue.CountLocalTools() + catalogue.CountServerTools()), catalogue.Count());
    EXPECT_EQ(catalogue.ListSilentUpgrades(), (std::vector<int32_t> { 3, 5 }));
}

TEST(ToolCatalogue, UpgradeListTextStartsWithTheCount)
{
    ToolCatalogue catalogue("\\m\\");
    CString text = "wrong";
    // The text argument is overwritten, not appended to; with no upgrades it becomes "0\n" and the
    // return is 0.
    EXPECT_EQ(catalogue.BuildUpgradeListText(text), 0);
    EXPECT_EQ(text, "0\n");

    struct Tool {
        int32_t id;
        int32_t kind;
        const char* name;
        const char* date;
    } tools[] = {
        { 1, UpgradeKind::Forced, "A", "2026-01-02" },
        { 2, UpgradeKind::Silent, "S", "x" },
        { 3, UpgradeKind::None, "N", "x" },
        { 4, UpgradeKind::Optional, "B", "2026-03-04" },
    };
    for (const Tool& t : tools) {
        ToolRecord record = Record(t.id);
        record.UpgradeKind = t.kind;
        record.ToolName = t.name;
        record.Date = t.date;
        catalogue.InsertTool(record);
    }
    // Only Forced and Optional tools are listed, skipping Silent and None. After the count line,
    // each item is name, CR, date, with items joined by LF and no trailing LF.
    EXPECT_EQ(catalogue.BuildUpgradeListText(text), 2);
    EXPECT_EQ(text, "2\nA\r2026-01-02\nB\r2026-03-04");
}

TEST(ToolCatalogue, InstallClaimIsOneTestAndSet)
{
    ToolCatalogue catalogue("\\m\\");
    // Claiming an absent id creates it as Downloading with WasInCatalogue false, and a second
    // claim then sees Busy. A Stopped record can be claimed, and the claim carries its UpgradeKind
    // back.
    InstallClaim first = catalogue.ClaimToolForInstall(12);
    EXPECT_FALSE(first.Busy);
    EXPECT_FALSE(first.WasInCatalogue);
    EXPECT_EQ(catalogue.GetCatalogueToolState(12), ToolState::Downloading);
    EXPECT_TRUE(catalogue.ClaimToolForInstall(12).Busy);

    ToolRecord record = Record(13, 0, ToolState::Stopped);
    record.UpgradeKind = UpgradeKind::Forced;
    catalogue.InsertTool(record);
    InstallClaim resumed = catalogue.ClaimToolForInstall(13);
    EXPECT_FALSE(resumed.Busy);
    EXPECT_TRUE(resumed.WasInCatalogue);
    EXPECT_EQ(resumed.UpgradeKind, UpgradeKind::Forced);
}

TEST(ToolCatalogue, DownloaderIsVisitedOnlyWhileSet)
{
    ToolCatalogue catalogue("\\m\\");
    alignas(64) unsigned char storage[64] = {};
    auto* downloader = reinterpret_cast<CHttpDownload*>(storage);
    catalogue.InsertTool(Record(4));
    // A visit runs the callback only while a downloader is set, passing that same object, and
    // returns whether it ran; setting null ends visits.
    auto visit = [](CHttpDownload&) {};
    EXPECT_FALSE(catalogue.VisitToolDownloader(4, visit));
    EXPECT_TRUE(catalogue.SetToolDownloader(4, downloader));
    EXPECT_EQ(catalogue.GetToolDownloader(4), downloader);
    CHttpDownload* seen = nullptr;
    EXPECT_TRUE(catalogue.VisitToolDownloader(4, [&seen](CHttpDownload& d) { seen = &d; }));
    EXPECT_EQ(seen, downloader);
    catalogue.SetToolDownloader(4, nullptr);
    EXPECT_FALSE(catalogue.VisitToolDownloader(4, visit));
}

TEST(ToolCatalogue, DownloadLineOutsideTheThreeLinesIsZero)
{
    ToolCatalogue catalogue("\\m\\");
    EXPECT_EQ(catalogue.GetCurrentDownloadLine(), 0);
    for (int line : { 1, 2, 0 }) {
        catalogue.SetCurrentDownloadLine(line);
        EXPECT_EQ(catalogue.GetCurrentDownloadLine(), line);
    }
    for (int line : { 3, -1, 1000 }) {
        catalogue.SetCurrentDownloadLine(2);
        catalogue.SetCurrentDownloadLine(line);
        EXPECT_EQ(catalogue.GetCurrentDownloadLine(), 0);
    }
}

// IsToolInstalled is true if either the program or the unpacker exists, while ToolExeExists looks
// only at the program; tool 2 shows the difference.
TEST(ToolCatalogue, InstalledWhenProgramOrUnpackerExists)
{
    ModuleFolderFixture module;
    module.WriteBytes("tools/run.exe", "x");
    module.WriteBytes("pkg/unpack.exe", "x");
    ToolCatalogue catalogue(module.Folder());
    ToolRecord program = Record(1);
    program.ExePath = module.Folder() + "tools\\run.exe";
    ToolRecord unpacker = Record(2);
    unpacker.ExePath = module.Folder() + "tools\\missing.exe";
    unpacker.DeCompressionPath = module.Folder() + "pkg\\unpack.exe";
    ToolRecord neither = Record(3);
    neither.ExePath = module.Folder() + "tools\\missing.exe";
    for (const ToolRecord& r : { program, unpacker, neither })
        catalogue.InsertTool(r);

    EXPECT_TRUE(catalogue.IsToolInstalled(1));
    EXPECT_TRUE(catalogue.ToolExeExists(1));
    EXPECT_TRUE(catalogue.IsToolInstalled(2));
    EXPECT_FALSE(catalogue.ToolExeExists(2));
    EXPECT_FALSE(catalogue.IsToolInstalled(3));
}

class AddCatalogueTool : public ::testing::Test {
protected:
    // Game id, flag, version, name, icon name and a program path relative to the module folder.
    static constexpr const char* kCurrentEntry = "GameId=70\nFlag=0\nver=3\nToolName=T\nNormalPicture=t_icon.png\n"
                                                 "FileName=tools\\t.exe\n";

    ModuleFolderFixture m_module;
    ToolCatalogue m_catalogue { m_module.Folder() };
};

TEST_F(AddCatalogueTool, CurrentEntryOnAnEmptyCatalogueGoesToPositionZero)
{
    m_module.WriteEntry(7, kCurrentEntry, "t.png");
    // On an empty catalogue the add returns 1 and puts the tool at group 0, position 0, with state
    // Listed; the later tests return -1 when nothing is added.
    EXPECT_EQ(m_catalogue.AddCatalogueTool(7, 0), 1);
    EXPECT_EQ(m_catalogue.GetToolGroupAndPosition(7), std::make_pair(0, 0));
    EXPECT_EQ(m_catalogue.GetToolGameId(7), 70);
    EXPECT_EQ(m_catalogue.GetCatalogueToolState(7), ToolState::Listed);
}

TEST_F(AddCatalogueTool, PresentIdChangesNothing)
{
    m_module.WriteEntry(7, kCurrentEntry, "t.png");
    ToolRecord record = Record(7, 0, ToolState::Stopped);
    record.Position = 5;
    m_catalogue.InsertTool(record);
    // A present id returns -1 and leaves the whole record as it was, position and state included.
    EXPECT_EQ(m_catalogue.AddCatalogueTool(7, 0), -1);
    EXPECT_EQ(m_catalogue.GetTool(7), record);
}

TEST_F(AddCatalogueTool, StaleEntryIsFetchedWithoutTheLock)
{
    m_catalogue.InsertTool(Record(1));
    int fetched = 0;
    // The fetcher calls HasTool while it runs, so the add must release the catalogue's lock around
    // the fetch. Afterwards the new tool goes after the existing one, at position 1.
    m_catalogue.SetEntryFetcher([this, &fetched](int32_t id) {
        ++fetched;
        // The catalogue must be usable while the fetch waits.
        EXPECT_TRUE(m_catalogue.HasTool(1));
        m_module.WriteEntry(id, kCurrentEntry, "t.png");
        return toolpanel::EntryFetch::Fetched;
    });
    EXPECT_EQ(m_catalogue.AddCatalogueTool(7, 0), 2);
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(m_catalogue.GetToolGroupAndPosition(7), std::make_pair(0, 1));
}

TEST_F(AddCatalogueTool, UnfetchableEntryIsNotAdded)
{
    // Without a fetcher, a missing entry gives -1; a fetcher answering NotOnServer also gives -1,
    // and nothing is added.
    EXPECT_EQ(m_catalogue.AddCatalogueTool(7, 0), -1);
    m_catalogue.SetEntryFetcher([](int32_t) { return toolpanel::EntryFetch::NotOnServer; });
    EXPECT_EQ(m_catalogue.AddCatalogueTool(7, 0), -1);
    EXPECT_FALSE(m_catalogue.HasTool(7));
}

TEST_F(AddCatalogueTool, EntryEscapingTheModuleFolderIsNotAdded)
{
    // The program path climbs out of the module folder through "..", so the entry is refused even
    // though the fetcher reports success.
    m_module.WriteEntry(7, "ver=3\nNormalPicture=t.png\nFileName=..\\..\\evil.exe\n", "t.png");
    m_catalogue.SetEntryFetcher([](int32_t) { return toolpanel::EntryFetch::Fetched; });
    EXPECT_EQ(m_catalogue.AddCatalogueTool(7, 0), -1);
    EXPECT_FALSE(m_catalogue.HasTool(7));
}

TEST_F(AddCatalogueTool, ReadsVersionsAndDate)
{
    m_module.WriteEntry(7, kCurrentEntry, "t.png");
    // The versions pair takes ver 3 from the entry and SkinVer 2 from TravikT.dat. Published 12
    // against ver.ini's 11 gives Optional, and the group 3 passed to the add places the tool at
    // position 0 of that group.
    m_module.WriteBytes("tools/ver.ini", "[u]\nv=11\n");
    m_module.WriteGbk("traviktools/TravikT.dat", "[ToolInfo]\nSkinVer=2\n[u]\n7=0012\n[ToolIDDate]\n7=2026-12-01\n");
    EXPECT_EQ(m_catalogue.AddCatalogueTool(7, 3), 1);
    EXPECT_EQ(m_catalogue.GetToolVersions(7), std::make_pair(3, 2));
    EXPECT_EQ(m_catalogue.GetToolUpgradeKind(7), UpgradeKind::Optional);
    EXPECT_EQ(m_catalogue.GetToolDate(7), "2026-12-01");
    EXPECT_EQ(m_catalogue.GetToolGroupAndPosition(7), std::make_pair(3, 0));
}

} // namespace
} // namespace toolpanel
