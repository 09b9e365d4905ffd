/*
 * Tests the version list check. The module folder holds version 1 of every module, version 2 is
 * published to a server folder, and CheckModules compares them under the current digest key. Each
 * test changes the box folder or the list before calling Check. The results are compared with the
 * table's order, local names, addresses and the digests of the new files. A last test checks that
 * each row's progress message maps to a counter slot of its own.
 */
#include "outside/publisher/UpdatePublisher.h"
#include "platform/files/ProfileApi.h"
#include "tests/updater/UpdaterTestSupport.h"
#include "updater/DigestSettings.h"
#include "updater/FileDigest.h"
#include "updater/UpdaterFiles.h"
#include "updater/VersionList.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::ModuleContent;

const CString kBaseUrl("http://127.0.0.1:8080/update/");

class VersionListTest : public testing::Test {
protected:
    // Old modules in the module folder, new ones published.
    void SetUp() override
    {
        testsupport::WriteModules(m_folder, "box/", 1);
        testsupport::WriteModules(m_folder, "new/", 2);
        // Publishing fills server/ with the version list that Check reads and with the published
        // module files.
        outside::PublishUpdate(m_folder.Native("new"), m_folder.Native("server"), "");
    }

    std::vector<ModuleUpdateEntry> Check()
    {
        return CheckModules(CString(m_folder.System("server/") + kVersionListFile), CString(m_folder.System("box/")),
            kBaseUrl, CurrentDigestKey());
    }

    testsupport::TempFolder m_folder;
};

TEST_F(VersionListTest, EveryDifferingModuleIsScheduledInTableOrder)
{
    const std::vector<ModuleUpdateEntry> entries = Check();
    // Every module differs between versions 1 and 2, so each row is scheduled exactly once.
    ASSERT_EQ(entries.size(), kModuleTable.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ModuleRow& row = kModuleTable[i];
        SCOPED_TRACE(row.baseName);
        EXPECT_EQ(entries[i].progressMessage, row.progressMessage);
        EXPECT_EQ(entries[i].localName, LocalModuleName(row));
        EXPECT_EQ(entries[i].url, kBaseUrl + RemoteModuleName(row));
        // The expected digest is that of the new file under the same key, not that of the box's
        // old file.
        EXPECT_EQ(entries[i].expectedDigest,
            ComputeFileDigest(CString(m_folder.System("new/") + LocalModuleName(row).str()), CurrentDigestKey()));
    }
    // The host's program is published as "Start".
    EXPECT_EQ(entries[9].localName, CString("Travik.exe"));
    EXPECT_EQ(entries[9].url, kBaseUrl + "Start.exe");
    EXPECT_TRUE(m_folder.Exists("server/Start.exe"));
}

TEST_F(VersionListTest, CurrentModulesAreLeftAlone)
{
    // Overwriting the box with version 2 makes every module match its listed digest.
    testsupport::WriteModules(m_folder, "box/", 2);
    EXPECT_TRUE(Check().empty());
}

// A missing key and a missing module both schedule the module; only both
// together leave it out.
TEST_F(VersionListTest, MissingKeysAndModulesScheduleTheModule)
{
    testsupport::WriteModules(m_folder, "box/", 2);
    const CString list(m_folder.System("server/") + kVersionListFile);
    // Passing nullptr as the value deletes the key. Hovrel loses its key but keeps its module,
    // Tamlor keeps its key but loses its file, and Sqelth loses both.
    WritePrivateProfileString(kVersionListSection, "Hovrel", nullptr, list);
    std::filesystem::remove(m_folder.Native("box/Tamlor.dll"));
    WritePrivateProfileString(kVersionListSection, "Sqelth", nullptr, list);
    std::filesystem::remove(m_folder.Native("box/Sqelth.exe"));
    const std::vector<ModuleUpdateEntry> entries = Check();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].localName, CString("Hovrel.dll"));
    // A module without a key gets an empty expected digest, while one without a file keeps its
    // listed digest.
    EXPECT_EQ(entries[0].expectedDigest, CString());
    EXPECT_EQ(entries[1].localName, CString("Tamlor.dll"));
    EXPECT_FALSE(entries[1].expectedDigest.IsEmpty());
}

TEST_F(VersionListTest, AMissingListSchedulesEveryPresentModule)
{
    // A list file that doesn't exist gives no keys at all, and every module is present in the box,
    // so every module is scheduled.
    const std::vector<ModuleUpdateEntry> entries = CheckModules(CString(m_folder.System("nowhere.ini")),
        CString(m_folder.System("box/")), kBaseUrl, CurrentDigestKey());
    EXPECT_EQ(entries.size(), kModuleTable.size());
}

TEST(ModuleTable, EveryModuleHasItsOwnProgressCounter)
{
    std::vector<bool> used(kProgressSlots, false);
    for (const ModuleRow& row : kModuleTable) {
        const std::optional<std::size_t> slot = ProgressSlot(row.progressMessage);
        ASSERT_TRUE(slot) << row.baseName;
        ASSERT_LT(*slot, kProgressSlots);
        EXPECT_FALSE(used[*slot]) << row.baseName;
        used[*slot] = true;
    }
    // The slots run from 0 at the first progress message to kProgressSlots - 1 at the last. The
    // unused message and the values just outside the range have no slot.
    EXPECT_EQ(ProgressSlot(kFirstProgressMessage), std::optional<std::size_t>(0));
    EXPECT_EQ(ProgressSlot(kLastProgressMessage), std::optional<std::size_t>(kProgressSlots - 1));
    EXPECT_FALSE(ProgressSlot(kUnusedProgressMessage));
    EXPECT_FALSE(ProgressSlot(kFirstProgressMessage - 1));
    EXPECT_FALSE(ProgressSlot(kLastProgressMessage + 1));
}

} // namespace
