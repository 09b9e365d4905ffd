/*
 * Checks the catalogue-file helpers. CatalogueFilePath picks TravikT.dat or TravikG.dat from a
 * tool's flag bits, and UpgradeKindFor compares a published version text against an installed
 * number. CheckToolVersion, ReadToolDate and ReadSkinVersion read files from a fixture module
 * folder into a ToolCatalogue. The on-disk cases insert records through AddTool, write the files
 * with ModuleFolderFixture, run a reader and then look at the result through the catalogue's
 * getters, so each reader is judged only by what it stores.
 */
#include "toolpanel/CatalogueFiles.h"

#include "tests/toolpanel/ModuleFolderFixture.h"
#include "toolpanel/ToolCatalogue.h"

#include <gtest/gtest.h>

namespace toolpanel {
namespace {

using testing::Gbk;
using testing::ModuleFolderFixture;

TEST(CatalogueFiles, GameBitsChooseTheGameCatalogue)
{
    // The table expects WebGame, FrameToolPage, FlashGame or Game to pick the game file, while a
    // plain tool, ArchiveTool alone or SharedInstall alone keeps the tool file.
    struct Case {
        const char* name;
        int32_t flag;
        const char* file;
    } cases[] = {
        { "plain tool", 0, "\\m\\traviktools\\TravikT.dat" },
        { "archive tool", ToolFlag::ArchiveTool, "\\m\\traviktools\\TravikT.dat" },
        { "shared install", ToolFlag::SharedInstall, "\\m\\traviktools\\TravikT.dat" },
        { "web game", ToolFlag::WebGame, "\\m\\traviktools\\TravikG.dat" },
        { "frame tool", ToolFlag::FrameToolPage, "\\m\\traviktools\\TravikG.dat" },
        { "archive flash game", ToolFlag::ArchiveTool | ToolFlag::FlashGame, "\\m\\traviktools\\TravikG.dat" },
        { "game", ToolFlag::Game, "\\m\\traviktools\\TravikG.dat" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The module folder is passed with its trailing backslash, and the expected path continues
        // straight with "traviktools\\", so the helper adds no separator of its own.
        EXPECT_EQ(CatalogueFilePath("\\m\\", c.flag), c.file);
    }
}

TEST(CatalogueFiles, UpgradeKindOfAPublishedVersion)
{
    // The rows show "#" marking a forced upgrade, "-" a silent one, and both together giving
    // silent. An installed 0 counts as unknown and gives None. A latest version not above the
    // installed one also gives None. Example: "0012" against 11 reads as 12, which is above 11, so
    // Optional.
    struct Case {
        const char* name;
        const char* latest;
        int32_t installed;
        int32_t kind;
    } cases[] = {
        { "leading zeros, newer", "0012", 11, UpgradeKind::Optional },
        { "installed unknown", "0012", 0, UpgradeKind::None },
        { "same version", "0012", 12, UpgradeKind::None },
        { "older", "10", 12, UpgradeKind::None },
        { "both markers give silent", "12#-", 11, UpgradeKind::Silent },
        { "silent", "12-", 11, UpgradeKind::Silent },
        { "forced", "012#", 11, UpgradeKind::Forced },
        { "not a number", "abc", 5, UpgradeKind::None },
        { "empty", "", 5, UpgradeKind::None },
        { "sign is not a number", "-20", 5, UpgradeKind::None },
        { "huge number is clamped", "99999999999999999999", 5, UpgradeKind::Optional },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A leading sign makes the text not a number, so "-20" gives None rather than being
        // compared as negative. The 20-digit value overflows int32_t but is clamped, so it still
        // compares above 5.
        EXPECT_EQ(UpgradeKindFor(c.latest, c.installed), c.kind);
    }
}

// m_catalogue is declared after m_module, so the module folder exists before the catalogue is
// built on it.
class CatalogueFilesOnDisk : public ::testing::Test {
protected:
    // Inserts a minimal record (id, flag, program path and the optional unpacker path); every
    // other field keeps its default.
    void AddTool(int32_t id, int32_t flag, const CString& exe, const CString& unpacker = CString())
    {
        ToolRecord record;
        record.ToolId = id;
        record.Flag = flag;
        record.ExePath = exe;
        record.DeCompressionPath = unpacker;
        m_catalogue.InsertTool(record);
    }

    ModuleFolderFixture m_module;
    ToolCatalogue m_catalogue { m_module.Folder() };
};

TEST_F(CatalogueFilesOnDisk, VersionCheckReadsVerIniBesideTheProgram)
{
    // ver.ini beside the program gives installed 11 under [u] v. The tool file's [u] entry keyed
    // by id 7 publishes "0012#", so 12 > 11 with the force marker gives Forced.
    m_module.WriteBytes("tools/ver.ini", "[u]\r\nv=11\r\n");
    m_module.WriteBytes("traviktools/TravikT.dat", "[u]\r\n7=0012#\r\n");
    AddTool(7, 0, m_module.Folder() + "tools\\run.exe");
    CheckToolVersion(m_catalogue, 7);
    EXPECT_EQ(m_catalogue.GetToolUpgradeKind(7), UpgradeKind::Forced);
}

TEST_F(CatalogueFilesOnDisk, ArchiveToolReadsVerIniBesideItsUnpacker)
{
    // Two ver.ini files exist: 3 beside the unpacker and 50 beside the program. The published "4-"
    // can only give Silent if 3 was read, since 4 is not above 50. FlashGame sends the read to
    // TravikG.dat.
    m_module.WriteBytes("pkg/ver.ini", "[u]\nv=3\n");
    m_module.WriteBytes("elsewhere/ver.ini", "[u]\nv=50\n");
    m_module.WriteBytes("traviktools/TravikG.dat", "[u]\n8=4-\n");
    AddTool(8, ToolFlag::ArchiveTool | ToolFlag::FlashGame, m_module.Folder() + "elsewhere\\x.exe",
        m_module.Folder() + "pkg\\unpack.dat");
    CheckToolVersion(m_catalogue, 8);
    EXPECT_EQ(m_catalogue.GetToolUpgradeKind(8), UpgradeKind::Silent);
}

TEST_F(CatalogueFilesOnDisk, MissingFilesGiveNoUpgrade)
{
    AddTool(7, 0, m_module.Folder() + "tools\\run.exe");
    // The record is set to Forced first, so the test shows that a missing file resets the kind to
    // None rather than leaving the old value.
    m_catalogue.UpdateTool(7, [](ToolRecord& r) { r.UpgradeKind = UpgradeKind::Forced; });
    CheckToolVersion(m_catalogue, 7);
    EXPECT_EQ(m_catalogue.GetToolUpgradeKind(7), UpgradeKind::None);
    ReadToolDate(m_catalogue, 7);
    EXPECT_EQ(m_catalogue.GetToolDate(7), "");
    // With no files, the date stays empty, ReadSkinVersion still returns 1, and the stored skin
    // version is 0.
    EXPECT_EQ(ReadSkinVersion(m_catalogue, 7), 1);
    EXPECT_EQ(m_catalogue.GetToolVersions(7).second, 0);
}

TEST_F(CatalogueFilesOnDisk, DateAndSkinVersionComeFromTheToolsCatalogueFile)
{
    // WebGame sends the readers to TravikG.dat, written in GBK; the date is stored as its raw GBK
    // bytes, hence the comparison through Gbk().
    m_module.WriteGbk("traviktools/TravikG.dat", "[ToolInfo]\nSkinVer=6\n[ToolIDDate]\n9=二〇二六年\n");
    AddTool(9, ToolFlag::WebGame, CString());
    ReadToolDate(m_catalogue, 9);
    EXPECT_EQ(m_catalogue.GetToolDate(9), Gbk("二〇二六年"));
    // The return is 1 for this catalogue tool as for the missing-file case; the SkinVer 6 from
    // [ToolInfo] lands in the second value of GetToolVersions.
    EXPECT_EQ(ReadSkinVersion(m_catalogue, 9), 1);
    EXPECT_EQ(m_catalogue.GetToolVersions(9).second, 6);
}

TEST_F(CatalogueFilesOnDisk, LongDateIsCutAtTheBuffer)
{
    // A 600-character date keeps 255 characters, the most a 256-byte read buffer holds with its
    // terminator.
    m_module.WriteBytes("traviktools/TravikT.dat", "[ToolIDDate]\n7=" + std::string(600, 'd') + "\n");
    AddTool(7, 0, CString());
    ReadToolDate(m_catalogue, 7);
    EXPECT_EQ(m_catalogue.GetToolDate(7).GetLength(), 255);
}

TEST_F(CatalogueFilesOnDisk, ReadersReturnAtOnceForLocalAndAbsentIds)
{
    // A local tool (negative id from AddLocalTool) and an id not in the catalogue make the readers
    // return at once: skin version 0, and no record created for 77.
    m_module.WriteBytes("traviktools/TravikT.dat", "[ToolInfo]\nSkinVer=6\n");
    int32_t local = m_catalogue.AddLocalTool("A", m_module.Folder() + "a.exe", 0, 0);
    EXPECT_EQ(ReadSkinVersion(m_catalogue, local), 0);
    EXPECT_EQ(ReadSkinVersion(m_catalogue, 77), 0);
    CheckToolVersion(m_catalogue, 77);
    ReadToolDate(m_catalogue, 77);
    EXPECT_FALSE(m_catalogue.HasTool(77));
    EXPECT_EQ(m_catalogue.GetToolVersions(local).second, 0);
}

} // namespace
} // namespace toolpanel
