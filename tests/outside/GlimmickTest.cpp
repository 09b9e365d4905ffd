#include "platform/files/PathMapping.h"
#include "platform/kernel/Module.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

using DoGlimmickFunction = int (*)(const char*, int, int, std::uint32_t);
using DoGlimmickWithCheckBoxFunction = int (*)(const char*, int, int, int, int, int);

// The stand-in as the system loads it, with a script and a log of the
// test's own.
class GlimmickTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("GLIMMICK_SCRIPT", m_temp.Native("answers.txt").c_str(), 1);
        setenv("GLIMMICK_LOG", m_temp.Native("calls.txt").c_str(), 1);
        m_module = LoadLibrary(GlimmickSystemPath().c_str());
        ASSERT_NE(m_module, nullptr);
        m_box = reinterpret_cast<DoGlimmickFunction>(GetProcAddress(m_module, "DoGlimmick"));
        m_checkBox = reinterpret_cast<DoGlimmickWithCheckBoxFunction>(GetProcAddress(m_module, "DoGlimmickWithCheckBox"));
        ASSERT_NE(m_box, nullptr);
        ASSERT_NE(m_checkBox, nullptr);
    }
    void TearDown() override
    {
        FreeLibrary(m_module);
        unsetenv("GLIMMICK_SCRIPT");
        unsetenv("GLIMMICK_LOG");
    }

    static std::string GlimmickSystemPath()
    {
        char resolved[PATH_MAX];
        return platform::SystemPath(realpath(GLIMMICK_PATH, resolved)).str();
    }

    testsupport::TempFolder m_temp;
    HMODULE m_module = nullptr;
    DoGlimmickFunction m_box = nullptr;
    DoGlimmickWithCheckBoxFunction m_checkBox = nullptr;
};

TEST_F(GlimmickTest, WithoutAScriptTheFirstButtonIsPressedUnchecked)
{
    unsetenv("GLIMMICK_SCRIPT");
    EXPECT_EQ(m_box("a|b|OK", 250, 135, 0), 1);
    EXPECT_EQ(m_checkBox("a|b|OK|Cancel|Again", 1, 2, 3, 4, 5), 1 << 16);
}

TEST_F(GlimmickTest, ScriptAnswersOneLinePerCallUntilUsedUp)
{
    m_temp.WriteFile("answers.txt", "2\n0x20001\nnot a number\n3\n");
    struct Step {
        bool checkBox;
        int answer;
        const char* scriptAfter;
    } const steps[] = {
        { false, 2, "0x20001\nnot a number\n3\n" },
        { true, 0x20001, "not a number\n3\n" },
        // A line that is no number is used up and answers as no script.
        { true, 1 << 16, "3\n" },
        { false, 3, "" },
        { false, 1, "" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.scriptAfter);
        int answer = step.checkBox ? m_checkBox("s", 0, 0, 0, 0, 0) : m_box("s", 0, 0, 0);
        EXPECT_EQ(answer, step.answer);
        EXPECT_EQ(m_temp.ReadFile("answers.txt"), step.scriptAfter);
    }
}

TEST_F(GlimmickTest, LogHoldsEveryCallWithItsArguments)
{
    EXPECT_EQ(m_box("标题|内容|确定", 250, 135, 0x1008u), 1);
    EXPECT_EQ(m_checkBox("T|M|A|B|C", 250, 160, -1, 0, 7), 1 << 16);
    EXPECT_EQ(m_box(nullptr, 0, 0, 0xFFFFFFFFu), 1);
    EXPECT_EQ(m_temp.ReadFile("calls.txt"),
        "DoGlimmick|标题|内容|确定|250|135|4104\n"
        "DoGlimmickWithCheckBox|T|M|A|B|C|250|160|-1|0|7\n"
        "DoGlimmick||0|0|4294967295\n");
}

} // namespace
