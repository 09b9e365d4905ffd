/*
 * Checks the settings the Ruvivoduvi library exports: integer sizes, texts stored as character
 * arrays, and texts reached through a pointer. Each export can be set by an environment variable
 * named RUVIVODUVI_ followed by the export's name. Override sets such a variable and records it.
 * Load then copies the library into a new folder and loads that copy. Integer, Array and Pointer
 * read an export from a loaded module. Because values are taken when a copy loads, every Override
 * must come before the Load it is meant to affect.
 */
#include "platform/files/PathMapping.h"
#include "platform/kernel/Module.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each load is a fresh copy of the library, so that its start-up reads the
// environment the test has just set.
class RuvivoduviTest : public testing::Test {
protected:
    // Every copy is freed and every variable set by Override is removed, so no override reaches
    // the next test.
    void TearDown() override
    {
        for (HMODULE module : m_modules)
            FreeLibrary(module);
        for (const std::string& name : m_variables)
            unsetenv(name.c_str());
    }

    void Override(const char* exportName, const std::string& value)
    {
        std::string name = std::string("RUVIVODUVI_") + exportName;
        setenv(name.c_str(), value.c_str(), 1);
        m_variables.push_back(name);
    }

    HMODULE Load()
    {
        // The folder name counts the loads so far (copy0, copy1, …), so each load is a separate
        // file and not the module already in memory.
        std::string copy = "copy" + std::to_string(m_modules.size()) + "/Ruvivoduvi.dll";
        std::filesystem::create_directories(std::filesystem::path(m_temp.Native(copy)).parent_path());
        std::filesystem::copy_file(RUVIVODUVI_PATH, m_temp.Native(copy));
        HMODULE module = LoadLibrary(m_temp.System(copy).c_str());
        EXPECT_NE(module, nullptr);
        m_modules.push_back(module);
        return module;
    }

    static int Integer(HMODULE module, const char* name)
    {
        // A missing export yields -1, which also fails the range check in the defaults test.
        auto* value = reinterpret_cast<const int*>(GetProcAddress(module, name));
        EXPECT_NE(value, nullptr) << name;
        return value ? *value : -1;
    }
    // The tool panel's texts: the export is the character array itself.
    static std::string Array(HMODULE module, const char* name)
    {
        auto* value = reinterpret_cast<const char*>(GetProcAddress(module, name));
        EXPECT_NE(value, nullptr) << name;
        return value ? value : "";
    }
    // The browser panel's texts: the export holds the string's address.
    static std::string Pointer(HMODULE module, const char* name)
    {
        auto* value = reinterpret_cast<const char* const*>(GetProcAddress(module, name));
        EXPECT_NE(value, nullptr) << name;
        // A null stored address reads as an empty text, as a missing export does.
        return value && *value ? *value : "";
    }

    testsupport::TempFolder m_temp;
    std::vector<HMODULE> m_modules;
    std::vector<std::string> m_variables;
};

// These lists decide which reader each test uses: kAddresses and kArrayPaths are read as arrays,
// and kPointerAddresses (and g_szSearchUrl) through a pointer.
const char* const kIntegers[] = {
    "g_iCorvaleBorderWidth",
    "g_iCorvaleTopHeight",
    "g_iCorvaleBottomHeight",
    "g_iPindrelHeight",
    "g_iPromptDlgTitleHeight",
    "g_iWendlowWidth",
    "g_iWendlowHeight",
    "g_iWendlowTopHeight",
    "g_iWendlowBottomHeight",
};
const char* const kAddresses[] = { "g_szToolInfoFileUrl", "g_szDomainNameSoft", "g_szToolUseDataSubmitDomainName" };
const char* const kArrayPaths[] = { "g_szToolInfoTxtNameUrl", "g_szUserUploadUrl", "g_szUserDownloadUrl", "g_szToolUseDataSubmitUrl" };
const char* const kPointerAddresses[] = { "g_szWendlowGameToolUrl", "g_szForumUrl", "g_szSearchDomainName" };

TEST_F(RuvivoduviTest, DefaultsArePlausibleSizesAndLoopbackAddresses)
{
    HMODULE module = Load();
    for (const char* name : kIntegers) {
        SCOPED_TRACE(name);
        EXPECT_GT(Integer(module, name), 0);
        EXPECT_LT(Integer(module, name), 2000);
    }
    for (const char* name : kAddresses) {
        SCOPED_TRACE(name);
        EXPECT_NE(Array(module, name).find("127.0.0.1"), std::string::npos);
    }
    for (const char* name : kPointerAddresses) {
        SCOPED_TRACE(name);
        EXPECT_NE(Pointer(module, name).find("127.0.0.1"), std::string::npos);
    }
    for (const char* name : kArrayPaths) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Array(module, name).substr(0, 1), "/");
    }
    EXPECT_EQ(Pointer(module, "g_szSearchUrl").substr(0, 1), "/");
}

TEST_F(RuvivoduviTest, EnvironmentOverridesEveryKindOfExport)
{
    Override("g_iWendlowWidth", "900");
    // A negative value is kept as it was given, even though the defaults all lie between 1 and
    // 1999.
    Override("g_iPromptDlgTitleHeight", "-3");
    // A text with bytes above 0x7F is given and must come back byte for byte.
    Override("g_szToolInfoFileUrl", "http://127.0.0.1:9000/\xB9\xA4\xBE\xDF/");
    Override("g_szSearchDomainName", "127.0.0.1:9001");
    // 300 characters are given. Only 259 come back, plus the terminator.
    Override("g_szSearchUrl", std::string(300, 'x'));
    HMODULE module = Load();
    EXPECT_EQ(Integer(module, "g_iWendlowWidth"), 900);
    EXPECT_EQ(Integer(module, "g_iPromptDlgTitleHeight"), -3);
    EXPECT_EQ(Array(module, "g_szToolInfoFileUrl"), "http://127.0.0.1:9000/\xB9\xA4\xBE\xDF/");
    EXPECT_EQ(Pointer(module, "g_szSearchDomainName"), "127.0.0.1:9001");
    // Texts are held in 260 bytes.
    EXPECT_EQ(Pointer(module, "g_szSearchUrl"), std::string(259, 'x'));
    // What is not overridden keeps its default.
    EXPECT_EQ(Integer(module, "g_iCorvaleTopHeight"), 30);
}

TEST_F(RuvivoduviTest, ValuesAreReadWhenTheLibraryLoads)
{
    HMODULE before = Load();
    // The override is set between the two loads. The copy loaded first keeps its default of 4, and
    // only the copy loaded after sees 11.
    Override("g_iCorvaleBorderWidth", "11");
    HMODULE after = Load();
    EXPECT_EQ(Integer(before, "g_iCorvaleBorderWidth"), 4);
    EXPECT_EQ(Integer(after, "g_iCorvaleBorderWidth"), 11);
}

} // namespace
