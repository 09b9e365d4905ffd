/*
 * Tests ShowGlimmickBox and ShowGlimmickBoxWithCheck, which load Glimmick.dll from a given module
 * folder on every call and pass it the spec text, the size and either the owner or the three
 * check-box integers. The library used here takes its answers line by line from the file named by
 * GLIMMICK_SCRIPT and logs each call to the file named by GLIMMICK_LOG, which the tests compare
 * with the expected arguments. When the library is missing, unloadable or lacks its entry points,
 * both calls give 0.
 */
#include "net/helpers/GlimmickBox.h"

#include "platform/base/CodePage.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The boxes load the box's stand-in library from a module folder of the
// test's own and answer from its script.
class GlimmickBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("GLIMMICK_SCRIPT", m_temp.Native("answers.txt").c_str(), 1);
        setenv("GLIMMICK_LOG", m_temp.Native("calls.txt").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("GLIMMICK_SCRIPT");
        unsetenv("GLIMMICK_LOG");
    }

    void InstallLibrary(const char* source) const
    {
        std::filesystem::create_directories(m_temp.Native("module"));
        std::filesystem::copy_file(source, m_temp.Native("module/Glimmick.dll"));
    }

    // The module folder is passed in the system's path form with a trailing slash.
    CString Folder() const { return m_temp.System("module/").c_str(); }

    testsupport::TempFolder m_temp;
};

TEST_F(GlimmickBoxTest, BoxPassesSpecSizeAndOwnerAndReturnsTheButton)
{
    InstallLibrary(GLIMMICK_PATH);
    m_temp.WriteFile("answers.txt", "2\n");
    CString spec = GBK("工具删除提示|是否确定要删除该工具？|确定|取消");
    // The handle value 0x1234 appears in the log as 4660, its decimal value, so the owner is
    // passed through as a number.
    HWND owner = HandleFromValue<HWND>(0x1234);
    EXPECT_EQ(ShowGlimmickBox(Folder(), spec, 250, 135, owner), 2);
    EXPECT_EQ(m_temp.ReadFile("calls.txt"), "DoGlimmick|" + spec.str() + "|250|135|4660\n");
}

TEST_F(GlimmickBoxTest, CheckBoxFormPassesTheFiveIntegersUnchanged)
{
    InstallLibrary(GLIMMICK_PATH);
    m_temp.WriteFile("answers.txt", "0x20001\n");
    int answer = ShowGlimmickBoxWithCheck(Folder(), "T|M|A|B|C", 250, 160, -1, 0, 7);
    // The answer 0x20001 splits into 2 in the high 16 bits and 1 in the low 16 bits.
    EXPECT_EQ(answer >> 16, 2);
    EXPECT_EQ(answer & 0xFFFF, 1);
    EXPECT_EQ(m_temp.ReadFile("calls.txt"), "DoGlimmickWithCheckBox|T|M|A|B|C|250|160|-1|0|7\n");
}

TEST_F(GlimmickBoxTest, EveryBoxLoadsTheLibraryAgain)
{
    InstallLibrary(GLIMMICK_PATH);
    m_temp.WriteFile("answers.txt", "2\n1\n");
    EXPECT_EQ(ShowGlimmickBox(Folder(), "a", 1, 2, nullptr), 2);
    EXPECT_EQ(ShowGlimmickBox(Folder(), "b", 3, 4, nullptr), 1);
    // Each call is logged and answered by the next script line, so the library is entered once per
    // box.
    EXPECT_EQ(m_temp.ReadFile("calls.txt"), "DoGlimmick|a|1|2|0\nDoGlimmick|b|3|4|0\n");
}

TEST_F(GlimmickBoxTest, WithoutAUsableLibraryEveryBoxGivesZero)
{
    struct Case {
        const char* name;
        const char* library; // copied in as Glimmick.dll; null: none
        const char* text;    // written as Glimmick.dll instead
    } const cases[] = {
        { "no library file", nullptr, nullptr },
        { "not a library", nullptr, "text\n" },
        { "no entry points", APP_FOLDER_MODULE_PATH, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty module folder so one case's file does not leak into the
        // next.
        std::filesystem::remove_all(m_temp.Native("module"));
        if (c.library)
            InstallLibrary(c.library);
        if (c.text)
            m_temp.WriteFile("module/Glimmick.dll", c.text);
        EXPECT_EQ(ShowGlimmickBox(Folder(), "a|b", 250, 135, nullptr), 0);
        EXPECT_EQ(ShowGlimmickBoxWithCheck(Folder(), "a|b", 1, 2, 3, 4, 5), 0);
    }
    // No case reached a library entry, so no call log was ever written.
    EXPECT_FALSE(m_temp.Exists("calls.txt"));
}

} // namespace
