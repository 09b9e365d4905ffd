#include "toolpanel/ToolRegistry.h"

#include "ModuleFolderFixture.h"
#include "platform/files/Registry.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolEntryFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace toolpanel {
namespace {

using testing::ModuleFolderFixture;

// Every test reads and writes a registry of its own in the module folder.
class ToolRegistry : public ::testing::Test {
protected:
    void SetUp() override { setenv("TRAVIK_REGISTRY_DIR", m_module.Native("registry").c_str(), 1); }
    void TearDown() override { unsetenv("TRAVIK_REGISTRY_DIR"); }

    // As an installer leaves it behind.
    static void Write(HKEY root, const char* keyPath, const char* name, const std::string& text)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                      static_cast<DWORD>(text.size() + 1)),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }

    ModuleFolderFixture m_module;
};

TEST_F(ToolRegistry, SpecNamesAValueOfItsRoot)
{
    Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\Game", "Path", "\\opt\\machine");
    Write(HKEY_CURRENT_USER, "SOFTWARE\\Game", "Path", "\\opt\\user");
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
