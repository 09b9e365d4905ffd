/*
 * Loads the Glimmick library through the system loader and calls its two exported box functions
 * directly. Before loading, each test points the library at a script of answers and a call log,
 * both inside its own temporary folder. Without an X display the calls answer from the script, or
 * with the first button when there is no script. With an X display the box becomes a real window
 * that the user answers by clicking. The check-box call packs its answer as the button in the high
 * 16 bits and the check state in the low bits: 1 << 16 is button 1 unchecked, and 2 << 16 | 1 is
 * button 2 ticked.
 */
#include "platform/files/PathMapping.h"
#include "platform/kernel/Module.h"
#include "platform/base/CodePage.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/MessageBox.h"
#include "platform/window/x11/Presenter.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/x11/XClient.h"
#include "tests/support/x11/XServer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {

using DoGlimmickFunction = int (*)(const char*, int, int, std::uint32_t);
using DoGlimmickWithCheckBoxFunction = int (*)(const char*, int, int, int, int, int);

// The stand-in as the system loads it, with a script and a log of the
// test's own.
class GlimmickTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both variables are set before the library loads, and each points into this test's own
        // folder, so no test reads another's script or log.
        setenv("GLIMMICK_SCRIPT", m_temp.Native("answers.txt").c_str(), 1);
        setenv("GLIMMICK_LOG", m_temp.Native("calls.txt").c_str(), 1);
        m_module = LoadLibrary(GlimmickSystemPath().c_str());
        ASSERT_NE(m_module, nullptr);
        m_box = reinterpret_cast<DoGlimmickFunction>(GetProcAddress(m_module, "DoGlimmick"));
        m_checkBox = reinterpret_cast<DoGlimmickWithCheckBoxFunction>(GetProcAddress(m_module, "DoGlimmickWithCheckBox"));
        ASSERT_NE(m_box, nullptr);
        ASSERT_NE(m_checkBox, nullptr);
    }
    // The library is freed before the variables are unset, so that it never runs without them
    // while it is loaded.
    void TearDown() override
    {
        FreeLibrary(m_module);
        unsetenv("GLIMMICK_SCRIPT");
        unsetenv("GLIMMICK_LOG");
    }

    static std::string GlimmickSystemPath()
    {
        // realpath makes the built path absolute, and SystemPath turns that into the form
        // LoadLibrary expects.
        char resolved[PATH_MAX];
        return platform::SystemPath(realpath(GLIMMICK_PATH, resolved)).str();
    }

    testsupport::TempFolder m_temp;
    HMODULE m_module = nullptr;
    DoGlimmickFunction m_box = nullptr;
    DoGlimmickWithCheckBoxFunction m_checkBox = nullptr;
};

TEST_F(GlimmickTest, HeadlessWithoutAScriptTheFirstButtonIsPressedUncheckedAndNothingShows)
{
    // With no script, the call falls back to its default answer.
    unsetenv("GLIMMICK_SCRIPT");
    // A box that did show is answered at once, so that the test ends.
    int shown = 0;
    // If a box did show, the watcher answers it with button 2. The test then cannot hang, and the
    // returned 1 would no longer match.
    platform::window::MessageBoxWatcher previous = platform::window::SetMessageBoxWatcher([&](HWND box) {
        ++shown;
        platform::window::AnswerMessageBox(box, 2);
    });
    EXPECT_EQ(m_box("a|b|OK|Cancel", 250, 135, 0), 1);
    EXPECT_EQ(m_checkBox("a|b|OK|Cancel|Again", 1, 2, 3, 4, 5), 1 << 16);
    // The earlier watcher is put back, so later tests see the one they had.
    platform::window::SetMessageBoxWatcher(previous);
    EXPECT_EQ(shown, 0);
}

TEST_F(GlimmickTest, ScriptAnswersOneLinePerCallUntilUsedUp)
{
    // The script has four lines, and the loop makes five calls. The fifth call finds the file
    // empty and gets the default 1.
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
        // Each call removes the first line of the script, which scriptAfter checks against the
        // whole file that remains.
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
    // The log is one line per call: the name, the description as written, then the numbers in
    // decimal, so 0x1008u is logged as 4104. A null description is logged as an empty field.
    EXPECT_EQ(m_temp.ReadFile("calls.txt"),
        "DoGlimmick|标题|内容|确定|250|135|4104\n"
        "DoGlimmickWithCheckBox|T|M|A|B|C|250|160|-1|0|7\n"
        "DoGlimmick||0|0|4294967295\n");
}

// Where the process's windows show on an X display, the box is a real X
// window with the description's caption, text, buttons and check box, and the
// answer is what the user clicked there.
TEST_F(GlimmickTest, OnAnXDisplayWithoutAScriptTheUserAnswersTheBox)
{
    unsetenv("GLIMMICK_SCRIPT");
    testsupport::XvfbServer server;
    testsupport::XClient x(server.Name());
    std::shared_ptr<platform::window::x11::Presenter> presenter = platform::window::x11::Presenter::Create(server.Name().c_str());
    ASSERT_TRUE(presenter);
    // From here on, the process's windows are shown through this presenter on the Xvfb server.
    platform::window::SetDisplayForTesting(presenter);
    // The optional upgrade prompt, as the tool panel asks it from its thread.
    const std::string description = platform::Utf8ToGbk("工具更新提示|该工具有新版本，是否升级到最新？|升级|不升级|不再提示升级该工具");
    int answer = -1;
    // The call runs on its own thread because it blocks until the box is answered, while this
    // thread finds the box and clicks it.
    std::thread caller([&] { answer = m_checkBox(description.c_str(), 280, 170, 1, 0, 0); });
    auto clickOnX = [&](HWND control) {
        RECT rect {};
        GetWindowRect(control, &rect);
        EXPECT_EQ(testsupport::RunXProgram(server.Name(), { "xdotool", "mousemove", std::to_string((rect.left + rect.right) / 2),
                                                              std::to_string((rect.top + rect.bottom) / 2), "click", "1" })
                      .exitCode,
            0);
    };
    HWND box = nullptr;
    // The test waits both for the box to exist in the process and for its X window to be mapped
    // and viewable. Only then are the screen coordinates from GetWindowRect worth clicking.
    EXPECT_TRUE(x.WaitUntil([&] {
        const std::vector<HWND> boxes = platform::window::OpenMessageBoxes();
        box = boxes.empty() ? nullptr : boxes.front();
        const xcb_window_t shown = x.TopLevelTitled("工具更新提示");
        return box && shown && x.GeometryOf(shown) && x.GeometryOf(shown)->viewable;
    })) << "the box showed on the X display";
    if (box) {
        std::vector<std::string> labels;
        for (int id : platform::window::MessageBoxButtons(box)) {
            char text[64] = {};
            GetWindowText(GetDlgItem(box, id), text, sizeof(text));
            labels.push_back(platform::GbkToUtf8(text));
        }
        EXPECT_EQ(labels, (std::vector<std::string> { "升级", "不升级" }));
        EXPECT_EQ(platform::GbkToUtf8(platform::window::MessageBoxText(box)), "该工具有新版本，是否升级到最新？");
        // A flush is requested, and the test waits until it is done, so the X window is drawn
        // before xdotool clicks by position.
        const std::uint64_t drawn = presenter->RequestFlushForTesting();
        EXPECT_TRUE(x.WaitUntil([&] { return presenter->IsFlushedForTesting(drawn); }));
        clickOnX(GetDlgItem(box, platform::window::kMessageBoxCheckBoxId));
        // The tick must be seen before 不升级 is clicked, otherwise the answer could carry the check
        // box unchecked.
        EXPECT_TRUE(x.WaitUntil([&] { return IsDlgButtonChecked(box, platform::window::kMessageBoxCheckBoxId) == BST_CHECKED; }));
        clickOnX(GetDlgItem(box, 2));
        // A click that missed leaves the box open: it is ended, so that the test ends.
        if (!x.WaitUntil([&] { return platform::window::OpenMessageBoxes().empty(); })) {
            ADD_FAILURE() << "the click on 不升级 did not end the box";
            platform::window::AnswerMessageBox(box, 1);
        }
    }
    // The caller is joined before the display is reset, because the box it opened still uses the
    // presenter.
    caller.join();
    platform::window::SetDisplayForTesting(nullptr);
    EXPECT_EQ(answer, 2 << 16 | 1) << "不升级, with the check box ticked";
    EXPECT_EQ(m_temp.ReadFile("calls.txt"), "DoGlimmickWithCheckBox|" + description + "|280|170|1|0|0\n");
}

} // namespace
