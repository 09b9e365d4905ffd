/*
 * Tests that tool registry specs read values written through the TestRegistry helper. A spec names
 * a root, a key path and, between & and |, a value name; anything after the bar is the tool's
 * file. The second test connects a catalogue to the system registry and checks that an archive
 * tool's program and uninstaller resolve from the values an installer would leave.
 */
#include "toolpanel/ToolRegistry.h"

#include "platform/files/Registry.h"
#include "tests/support/files/TestRegistry.h"
#include "tests/toolpanel/ModuleFolderFixture.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolEntryFile.h"

#include <gtest/gtest.h>

#include <string>

namespace toolpanel {
namespace {

using testing::ModuleFolderFixture;

class ToolRegistry : public ::testing::Test {
protected:
    // As an installer leaves it behind.
    static void Write(HKEY root, const char* keyPath, const char* name, const std::string& text)
    {
        testsupport::TestRegistry::WriteString(root, keyPath, name, text);
    }

    ModuleFolderFixture m_module;
    testsupport::TestRegistry m_registry;
};

TEST_F(ToolRegistry, SpecNamesAValueOfItsRoot)
{
    Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\Game", "Path", "\\opt\\machine");
    Write(HKEY_CURRENT_USER, "SOFTWARE\\Game", "Path", "\\opt\\user");
    // Without the closing bar, without a key path, or with no spec at all, the read gives an empty
    // string, just as it does for a value name that does not exist.
    struct Case {
        const char* spec;
        const char* value;
    } const cases[] = {
        { "HKEY_LOCAL_MACHINE\\SOFTWARE\\Game&Path|", "\\opt\\machine" },
        { "HKEY_CURRENT_USER\\SOFTWARE\\Game&Path|tool.exe", "\\opt\\user" },
        // A root the registry does not know reads where installers write.
        { "HKEY_ELSEWHERE\\SOFTWARE\\Game&Path|", "\\opt\\machine" },
        { "HKEY_CURRENT_USER\\SOFTWARE\\Game&Missing|", "" },
        { "HKEY_CURRENT_USER\\SOFTWARE\\Game&Path", "" },
        { "HKEY_CURRENT_USER&Path|", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(ReadToolRegistryValue(c.spec), c.value);
    }
}

TEST_F(ToolRegistry, ConnectedCatalogueLocatesAnArchiveTool)
{
    Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "Path", "\"\\opt\\games\\x\\run.exe\"");
    Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "Uninst", "\\opt\\games\\x");
    ToolCatalogue catalogue(m_module.Folder());
    // ConnectToSystemRegistry makes the catalogue's lookups read the registry. ReadToolInfo then
    // resolves the program from the quoted Path value and the uninstaller from the Uninst folder.
    ConnectToSystemRegistry(catalogue);
    m_module.WriteEntry(7,
        "Flag=8\nFileName=HKEY_LOCAL_MACHINE\\SOFTWARE\\X&Path|tool.exe\n"
        "UninstallKey=HKEY_LOCAL_MACHINE\\SOFTWARE\\X&Uninst|\nDeCompressionPath=pkg\\unpack.dat\n");
    ToolRecord record;
    record.ToolId = 7;
    catalogue.InsertTool(record);
    ASSERT_EQ(ReadToolInfo(catalogue, 7), 1);
    record = catalogue.GetTool(7).value_or(ToolRecord());
    EXPECT_EQ(record.ExePath, "\\opt\\games\\x\\tool.exe");
    EXPECT_EQ(record.UninstallPath, "\\opt\\games\\x\\uninst.exe");
}

} // namespace
} // namespace toolpanel
