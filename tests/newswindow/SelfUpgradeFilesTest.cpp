// The self-upgrade's file work in this process, where the platform's "in
// use" seam reaches it: installing a staging tree and carrying out delete
// lists.

#include "newswindow/SelfUpgrade.h"
#include "platform/files/FileApi.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class SelfUpgradeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.WriteFile("box/a.dll", "old a");
        m_folder.WriteFile("box/UpgradeBackup/a.dll", "new a");
        m_folder.WriteFile("box/UpgradeBackup/plugin/x.dll", "new x");
        // y.dll sits under a second box/UpgradeBackup, so the install test can tell whether the
        // staging prefix is cut once or wherever it appears.
        m_folder.WriteFile("box/UpgradeBackup/sub/box/UpgradeBackup/y.dll", "new y");
    }
    // Files marked in use by SetFileInUseForTesting stay marked until cleared, so clearing them
    // after each test keeps one test's marks out of the next.
    void TearDown() override { platform::ClearFilesInUseForTesting(); }

    // Turns a path relative to the temp folder into the folder's System form as a CString, the
    // form the upgrade functions take.
    CString Sys(const std::string& relative) const { return CString(m_folder.System(relative).c_str()); }
    // Prefixes each name with box/UpgradeBackup/, so { "a.dll" } gives the System path of
    // box/UpgradeBackup/a.dll.
    std::vector<CString> Staged(std::initializer_list<const char*> relatives) const
    {
        std::vector<CString> files;
        for (const char* relative : relatives)
            files.push_back(Sys(std::string("box/UpgradeBackup/") + relative));
        return files;
    }

    testsupport::TempFolder m_folder;
};

TEST_F(SelfUpgradeFiles, StagedFilesLandOnTheirModulesWithTheirFolders)
{
    // InstallStagingTree takes the staged files, the staging root with its trailing slash, and the
    // module folder; each file lands at the module folder plus its path with the staging root cut
    // off. So "box/UpgradeBackup/plugin/x.dll" lands at "box/plugin/x.dll", and the plugin folder
    // is created on the way.
    InstallStagingTree(Staged({ "a.dll", "plugin/x.dll", "sub/box/UpgradeBackup/y.dll" }), Sys("box/UpgradeBackup/"),
        Sys("box/"));
    EXPECT_EQ(m_folder.ReadFile("box/a.dll"), "new a");
    EXPECT_EQ(m_folder.ReadFile("box/plugin/x.dll"), "new x");
    // Only the leading staging folder is cut from a path.
    EXPECT_EQ(m_folder.ReadFile("box/sub/box/UpgradeBackup/y.dll"), "new y");
    // With nothing in use, no module is renamed aside, so the delete list reads back empty.
    EXPECT_EQ(m_folder.ReadFile("box/delfileconfig.dat"), "");
}

TEST_F(SelfUpgradeFiles, AModuleInUseIsRenamedAsideAndListed)
{
    // With a.dll marked in use, the plain overwrite fails. The old module is renamed to a.dll.del,
    // and the new one is copied under the freed name.
    platform::SetFileInUseForTesting(Sys("box/a.dll"), true);
    InstallStagingTree(Staged({ "a.dll" }), Sys("box/UpgradeBackup/"), Sys("box/"));
    EXPECT_EQ(m_folder.ReadFile("box/a.dll"), "new a");
    EXPECT_EQ(m_folder.ReadFile("box/a.dll.del"), "old a");
    // The list holds the System path of each renamed file, one per line, ending in CRLF.
    EXPECT_EQ(m_folder.ReadFile("box/delfileconfig.dat"), m_folder.System("box/a.dll.del") + "\r\n");

    // The next start deletes what the list names, and the list.
    platform::ClearFilesInUseForTesting();
    CarryOutDeleteList(Sys("box/delfileconfig.dat"), Sys("box/"), DeleteListKind::RenamedAside);
    EXPECT_FALSE(m_folder.Exists("box/a.dll.del"));
    EXPECT_FALSE(m_folder.Exists("box/delfileconfig.dat"));
}

TEST_F(SelfUpgradeFiles, WhenTheSecondCopyFailsTooTheOldModuleIsPutBack)
{
    // A staged file that vanished: both copies fail.
    InstallStagingTree(Staged({ "gone/a.dll" }), Sys("box/UpgradeBackup/gone/"), Sys("box/"));
    // Mapping gone/a.dll against the root box/UpgradeBackup/gone/ still targets box/a.dll while
    // its source is absent. The aside copy is renamed back, no .del file is left, and nothing is
    // listed.
    EXPECT_EQ(m_folder.ReadFile("box/a.dll"), "old a");
    EXPECT_FALSE(m_folder.Exists("box/a.dll.del"));
    EXPECT_EQ(m_folder.ReadFile("box/delfileconfig.dat"), "");
}

TEST_F(SelfUpgradeFiles, DeleteListsRemoveOnlyRegularFilesInsideTheModuleFolder)
{
    m_folder.WriteFile("box/old.dll.del", "x");
    m_folder.WriteFile("box/plugin/kept.dll", "x");
    m_folder.WriteFile("box/deep/inside.dll", "x");
    m_folder.WriteFile("outside.dll", "x");
    m_folder.WriteFile("elsewhere/victim.dll", "x");
    // A folder and a file symlink whose names end in .del, plus a directory symlink leading out of
    // box, check that only regular files are deleted.
    fs::create_directories(m_folder.Native("box/folder.del"));
    fs::create_directory_symlink(m_folder.Native("elsewhere"), m_folder.Native("box/link"));
    fs::create_symlink(m_folder.Native("outside.dll"), m_folder.Native("box/file-link.del"));
    // The list mixes CRLF and LF endings, an empty line and a relative name. Each entry tries one
    // rule: a file inside box, a deeper one, a path outside, one escaping by "..", a folder, a
    // path through the linked folder, and a symlink.
    const std::string lines = m_folder.System("box/old.dll.del") + "\r\n" + m_folder.System("box/deep/inside.dll") + "\n"
        + m_folder.System("outside.dll") + "\n" + m_folder.System("box/../outside.dll") + "\n"
        + m_folder.System("box/folder.del") + "\n" + m_folder.System("box/link/victim.dll") + "\n"
        + m_folder.System("box/file-link.del") + "\n" + "\n" + "relative.dll\n";
    m_folder.WriteFile("box/ToolDelFile.key", lines);
    // AnyModuleFile deletes any listed regular file inside the module folder, .del or not, as
    // inside.dll shows. It then removes the list even though some entries were refused.
    CarryOutDeleteList(Sys("box/ToolDelFile.key"), Sys("box/"), DeleteListKind::AnyModuleFile);
    EXPECT_FALSE(m_folder.Exists("box/old.dll.del"));
    EXPECT_FALSE(m_folder.Exists("box/deep/inside.dll"));
    EXPECT_TRUE(m_folder.Exists("box/plugin/kept.dll"));
    EXPECT_TRUE(m_folder.Exists("outside.dll"));
    EXPECT_TRUE(m_folder.Exists("elsewhere/victim.dll"));
    EXPECT_TRUE(fs::is_directory(m_folder.Native("box/folder.del")));
    EXPECT_TRUE(fs::is_symlink(m_folder.Native("box/file-link.del")));
    EXPECT_FALSE(m_folder.Exists("box/ToolDelFile.key"));

    // The program's own list deletes only what it renamed aside.
    m_folder.WriteFile("box/delfileconfig.dat", m_folder.System("box/plugin/kept.dll") + "\n");
    CarryOutDeleteList(Sys("box/delfileconfig.dat"), Sys("box/"), DeleteListKind::RenamedAside);
    EXPECT_TRUE(m_folder.Exists("box/plugin/kept.dll"));
    EXPECT_FALSE(m_folder.Exists("box/delfileconfig.dat"));
}

TEST_F(SelfUpgradeFiles, AMissingListIsSkipped)
{
    // When the list file does not exist, the call returns and leaves the modules as they were.
    CarryOutDeleteList(Sys("box/ToolDelFile.key"), Sys("box/"), DeleteListKind::AnyModuleFile);
    EXPECT_EQ(m_folder.ReadFile("box/a.dll"), "old a");
}

} // namespace
