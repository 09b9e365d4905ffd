#include "platform/files/FileApi.h"
#include "tests/updater/UpdaterTestSupport.h"
#include "updater/DigestSettings.h"
#include "updater/FileDigest.h"
#include "updater/ModuleReplacement.h"
#include "updater/UpdaterFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using testsupport::ModuleContent;

class ModuleReplacementTest : public testing::Test {
protected:
    // Old modules in place (the programs executable), new ones staged.
    void SetUp() override
    {
        testsupport::WriteModules(m_folder, "", 1);
        for (const ModuleRow& row : kModuleTable) {
            const std::string local = LocalModuleName(row).str();
            m_folder.WriteFile("UpgradeBackup_P/" + local + ".tmp", ModuleContent(row, 2));
            if (std::string(row.ending) == ".exe")
                chmod(m_folder.Native(local).c_str(), 0755);
            ModuleUpdateEntry entry;
            entry.progressMessage = row.progressMessage;
            entry.localName = LocalModuleName(row);
            entry.expectedDigest
                = ComputeFileDigest(CString(m_folder.System("UpgradeBackup_P/" + local + ".tmp")), CurrentDigestKey());
            m_entries.push_back(entry);
        }
    }
    void TearDown() override { platform::ClearFilesInUseForTesting(); }

    CString Folder() const { return CString(m_folder.System()); }
    void MarkInUse(const std::string& local) { platform::SetFileInUseForTesting(m_folder.System(local).c_str(), true); }
    bool Executable(const std::string& local) const
    {
        struct stat info {};
        return stat(m_folder.Native(local).c_str(), &info) == 0 && (info.st_mode & S_IXUSR);
    }

    testsupport::TempFolder m_folder;
    std::vector<ModuleUpdateEntry> m_entries;
};

TEST_F(ModuleReplacementTest, EveryModuleBecomesItsStagedFile)
{
    const ReplacementResult result = ApplyDownloadedModules(Folder(), m_entries);
    EXPECT_TRUE(result.allInPlace);
    EXPECT_TRUE(result.pendingDeletions.empty());
    for (const ModuleRow& row : kModuleTable)
        EXPECT_EQ(m_folder.ReadFile(LocalModuleName(row).str()), ModuleContent(row, 2)) << row.baseName;
    EXPECT_TRUE(Executable("Travik.exe"));
    EXPECT_FALSE(m_folder.Exists("UpgradeBackup_P"));
}

// A module another process holds is moved aside and its name given to a
// complete new copy; the old file waits as ".del" (a second one takes the
// next free name), and a program keeps its execute bit.
TEST_F(ModuleReplacementTest, HeldModulesAreMovedAsideAndReplaced)
{
    MarkInUse("Glimmick.dll");
    MarkInUse("Travik.exe");
    m_folder.WriteFile("Travik.exe.del", "an old file nobody could delete");
    MarkInUse("Travik.exe.del");
    const ReplacementResult result = ApplyDownloadedModules(Folder(), m_entries);
    EXPECT_TRUE(result.allInPlace);
    for (const ModuleRow& row : kModuleTable)
        EXPECT_EQ(m_folder.ReadFile(LocalModuleName(row).str()), ModuleContent(row, 2)) << row.baseName;
    EXPECT_EQ(m_folder.ReadFile("Glimmick.dll.del"), ModuleContent(kModuleTable[11], 1));
    EXPECT_EQ(m_folder.ReadFile("Travik.exe.1.del"), ModuleContent(kModuleTable[9], 1));
    EXPECT_TRUE(Executable("Travik.exe"));
    EXPECT_FALSE(m_folder.Exists("Travik.exe.new"));
    ASSERT_EQ(result.pendingDeletions.size(), 2u);
    EXPECT_EQ(result.pendingDeletions[0], CString(m_folder.System("Travik.exe.1.del")));
    EXPECT_EQ(result.pendingDeletions[1], CString(m_folder.System("Glimmick.dll.del")));
    EXPECT_FALSE(m_folder.Exists("UpgradeBackup_P"));
}

// A held module that cannot be replaced keeps its old file (it is never
// left missing) and its staged file; the others are replaced, and the
// staging folder stays for the next run.
TEST_F(ModuleReplacementTest, AModuleThatCannotBeReplacedStaysWhole)
{
    MarkInUse("Wendlow.dll");
    std::filesystem::create_directory(m_folder.Native("Wendlow.dll.new"));
    const ReplacementResult result = ApplyDownloadedModules(Folder(), m_entries);
    EXPECT_FALSE(result.allInPlace);
    EXPECT_EQ(m_folder.ReadFile("Wendlow.dll"), ModuleContent(kModuleTable[10], 1));
    EXPECT_FALSE(m_folder.Exists("Wendlow.dll.del"));
    EXPECT_EQ(m_folder.ReadFile("UpgradeBackup_P/Wendlow.dll.tmp"), ModuleContent(kModuleTable[10], 2));
    EXPECT_EQ(m_folder.ReadFile("Glimmick.dll"), ModuleContent(kModuleTable[11], 2));
    EXPECT_FALSE(m_folder.Exists("UpgradeBackup_P/Glimmick.dll.tmp"));
}

TEST_F(ModuleReplacementTest, StagedFilesAreCheckedAgainstTheirDigests)
{
    EXPECT_TRUE(StagedModulesVerified(Folder(), m_entries, CurrentDigestKey()));
    m_folder.WriteFile("UpgradeBackup_P/Loading.dll.tmp", ModuleContent(kModuleTable[8], 3));
    EXPECT_FALSE(StagedModulesVerified(Folder(), m_entries, CurrentDigestKey()));
    // A module the list gave no digest is taken as staged.
    m_entries[8].expectedDigest.Empty();
    EXPECT_TRUE(StagedModulesVerified(Folder(), m_entries, CurrentDigestKey()));
}

// What a replacement killed between its two renames leaves: the module's
// name free, the old file aside and the complete new copy beside it.
TEST_F(ModuleReplacementTest, RecoveryFinishesAnInterruptedReplacement)
{
    std::filesystem::rename(m_folder.Native("Glimmick.dll"), m_folder.Native("Glimmick.dll.del"));
    m_folder.WriteFile("Glimmick.dll.new", ModuleContent(kModuleTable[11], 2));
    m_folder.WriteFile("Wendlow.dll.new", "a copy started before the module was moved");
    RecoverInterruptedReplacement(Folder());
    EXPECT_EQ(m_folder.ReadFile("Glimmick.dll"), ModuleContent(kModuleTable[11], 2));
    EXPECT_FALSE(m_folder.Exists("Glimmick.dll.new"));
    EXPECT_EQ(m_folder.ReadFile("Wendlow.dll"), ModuleContent(kModuleTable[10], 1));
    EXPECT_FALSE(m_folder.Exists("Wendlow.dll.new"));
}

} // namespace
