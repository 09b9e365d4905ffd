/*
 * Tests the registry helpers against a TestRegistry fixture: bounded string reads, parsing a spec
 * into root key, key path and value name, CRegistryValue splitting a full path, and an autorun
 * reader. Values are first written through the fixture, then read back through the helper under
 * test.
 */
#include "net/helpers/RegistryValue.h"

#include "platform/files/Registry.h"
#include "tests/support/files/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RegistryValueTest : public testing::Test {
protected:
    static void Write(HKEY root, const char* keyPath, const char* name, const std::string& text)
    {
        testsupport::TestRegistry::WriteString(root, keyPath, name, text);
    }

    testsupport::TestRegistry m_registry;
};

TEST_F(RegistryValueTest, ReadRegistryStringIsBoundedTo256Bytes)
{
    Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\Game", "InstallPath", "\\opt\\game");
    Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\Game", "Fits", std::string(255, 'a'));
    Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\Game", "TooLong", std::string(256, 'a'));
    // Key and value names match regardless of case.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "software\\game", "installpath"), "\\opt\\game");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Game", "Fits").GetLength(), 255);
    // 255 characters come back whole, while 256 give an empty string rather than a cut one.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Game", "TooLong"), "");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Game", "Missing"), "");
    // A missing value and a missing key both give an empty string.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\None", "InstallPath"), "");
}

TEST(ParseRegistrySpec, SplitsRootKeyPathAndValueName)
{
    struct Case {
        const char* spec;
        BOOL parsed;
        HKEY root;
        const char* keyPath;
        const char* valueName;
    } const cases[] = {
        { "HKEY_LOCAL_MACHINE\\SOFTWARE\\Game&InstallPath|game.exe", TRUE, HKEY_LOCAL_MACHINE, "SOFTWARE\\Game", "InstallPath" },
        { "HKEY_CURRENT_USER\\A&B&Name|x|y", TRUE, HKEY_CURRENT_USER, "A&B", "Name" },
        { "HKEY_NOWHERE\\A\\B&Name|", TRUE, HKEY_USERS, "A\\B", "Name" },
        { "hkey_local_machine\\A&Name|", TRUE, HKEY_USERS, "A", "Name" },
        { "HKEY_LOCAL_MACHINE\\A&Name", TRUE, HKEY_LOCAL_MACHINE, "A", "" },
        { "", FALSE, HKEY_USERS, "old", "old" },
        { "HKEY_LOCAL_MACHINE&Name|", FALSE, HKEY_USERS, "old", "old" },
        { "HKEY_LOCAL_MACHINE\\A|", FALSE, HKEY_USERS, "old", "old" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        // Outputs start as HKEY_USERS and old, so the rows show which ones a failed parse leaves
        // unchanged.
        HKEY root = HKEY_USERS;
        CString keyPath("old");
        CString valueName("old");
        // The root is the text before the first backslash, and only exact upper-case names change
        // it. The key path runs to the last & before the first bar, and the value name sits
        // between that & and the bar, empty without a bar. A spec with no backslash or no & fails.
        EXPECT_EQ(ParseRegistrySpec(c.spec, root, keyPath, valueName), c.parsed);
        EXPECT_EQ(root, c.root);
        EXPECT_EQ(keyPath, c.keyPath);
        EXPECT_EQ(valueName, c.valueName);
    }
}

TEST_F(RegistryValueTest, RegistryValueSplitsItsFullPath)
{
    Write(HKEY_CURRENT_USER, "SOFTWARE\\Box", "Skin", "3");
    // Leading and doubled backslashes are dropped; the last part becomes the value name and the
    // rest the key path.
    CRegistryValue value("\\\\SOFTWARE\\Box\\\\Skin", "none", HKEY_CURRENT_USER);
    EXPECT_EQ(value.m_strKeyPath, "SOFTWARE\\Box");
    EXPECT_EQ(value.m_strValueName, "Skin");
    EXPECT_EQ(value.m_nFound, 1);
    EXPECT_EQ(value.m_strText, "3");
    CRegistryValue missing("\\SOFTWARE\\Box\\Other", "none", HKEY_CURRENT_USER);
    EXPECT_EQ(missing.m_nFound, 0);
    // When the value is missing, Read returns the default given to the constructor.
    EXPECT_EQ(missing.Read(), "none");
}

TEST_F(RegistryValueTest, AutorunCommandIsReadAtEveryCall)
{
    CAutorunReader reader;
    EXPECT_EQ(reader.GetCommand(), "");
    Write(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Travik", "\\opt\\box\\Travik.exe");
    // The empty first answer is not kept; the later call sees the value written in between.
    EXPECT_EQ(reader.GetCommand(), "\\opt\\box\\Travik.exe");
}

} // namespace
