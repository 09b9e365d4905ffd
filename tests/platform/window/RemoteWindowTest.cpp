// Windows of another process: their handles name their owner, the calls
// the system makes on them reach it, and tests drive them through the
// owner's window channel.

#include "platform/kernel/Process.h"
#include "platform/window/automation/RemoteAutomation.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/remote/internal/ChannelProtocol.h"
#include "platform/window/remote/internal/HandleBlocks.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ChildProcess.h"
#include "tests/support/process/Waiting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using platform::window::automation::remote::Session;
using testsupport::WaitUntil;

// The peer program in a kernel-object folder of its own, shared with this
// test process (the process's own folder is read once, so every test of the
// suite uses the same one).
class RemoteWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_objects = new testsupport::TempFolder;
        setenv("TRAVIK_KERNEL_OBJECTS", s_objects->Native("objects").c_str(), 1);
        std::filesystem::create_directory(s_objects->Native("objects"));
        chmod(s_objects->Native("objects").c_str(), 0700);
    }
    static void TearDownTestSuite()
    {
        unsetenv("TRAVIK_KERNEL_OBJECTS");
        delete s_objects;
    }

    void SetUp() override
    {
        const std::string ready = s_objects->Native("ready-" + std::to_string(++s_peers));
        m_peer = std::make_unique<testsupport::ChildProcess>(std::vector<std::string> { WINDOW_PEER_PATH, ready });
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(ready); }));
        std::uint32_t value = 0;
        std::ifstream(ready) >> value;
        m_frame = HandleFromValue<HWND>(value);
    }

    static testsupport::TempFolder* s_objects;
    static int s_peers;
    std::unique_ptr<testsupport::ChildProcess> m_peer;
    HWND m_frame = nullptr;
    Session m_session;
};

testsupport::TempFolder* RemoteWindowTest::s_objects = nullptr;
int RemoteWindowTest::s_peers = 0;

TEST_F(RemoteWindowTest, AHandleNamesItsOwnerProcess)
{
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(m_frame, &process);
    EXPECT_NE(thread, 0u);
    EXPECT_EQ(process, static_cast<DWORD>(m_peer->Id()));
    EXPECT_FALSE(IsWindow(m_frame)) << "other calls know only this process's windows";

    // Our own windows come from a block of our own.
    WNDCLASS windowClass {};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "RemoteTestOwn";
    RegisterClass(&windowClass);
    HWND own = CreateWindowEx(0, "RemoteTestOwn", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(HandleValue(own) >> platform::window::kHandleBlockShift, HandleValue(m_frame) >> platform::window::kHandleBlockShift);
    DWORD ownProcess = 0;
    EXPECT_EQ(GetWindowThreadProcessId(own, &ownProcess), GetCurrentThreadId());
    EXPECT_EQ(ownProcess, GetCurrentProcessId());
    DestroyWindow(own);
}

// Showing, raising and the topmost state reach the owner, as a second
// instance asks the first to come to the front.
TEST_F(RemoteWindowTest, ShowRaiseAndTopmostReachTheOwner)
{
    EXPECT_TRUE(ShowWindow(m_frame, SW_HIDE));
    EXPECT_FALSE(m_session.Describe(m_frame)->visible);
    ShowWindow(m_frame, SW_SHOW);
    ShowWindow(m_frame, SW_SHOWNORMAL);
    EXPECT_TRUE(m_session.Describe(m_frame)->visible);
    EXPECT_TRUE(SetForegroundWindow(m_frame));
    EXPECT_TRUE(SetWindowPos(m_frame, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW));
    EXPECT_TRUE(m_session.Describe(m_frame)->exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(SetWindowPos(m_frame, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW));
    const auto facts = m_session.Describe(m_frame);
    EXPECT_FALSE(facts->exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(facts->rect.left, 40);
    EXPECT_EQ(facts->rect.right, 240);
}

// A test clicks the peer's button, sees its box and answers it, and reads
// what the peer did.
TEST_F(RemoteWindowTest, TestsDriveTheWindowsOfAnotherProcess)
{
    const pid_t peer = m_peer->Id();
    const std::vector<pid_t> processes = m_session.Processes();
    EXPECT_NE(std::find(processes.begin(), processes.end(), peer), processes.end());
    const auto frame = m_session.FindTopLevel(peer, "peerframe", "peer");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->window, m_frame);
    const auto button = m_session.FindControl(m_frame, 7);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text, "press");
    EXPECT_EQ(button->parent, m_frame);

    ASSERT_TRUE(m_session.ClickControl(button->window));
    ASSERT_TRUE(WaitUntil([&] { return !m_session.MessageBoxes(peer).empty(); }));
    const auto box = m_session.MessageBoxes(peer).front();
    EXPECT_EQ(box.text, "question");
    EXPECT_EQ(box.buttons, (std::vector<int> { IDOK, IDCANCEL }));
    EXPECT_EQ(m_session.Describe(m_frame)->text, "pressed");
    ASSERT_TRUE(m_session.AnswerMessageBox(box.box, IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return m_session.Describe(m_frame)->text == "answered 2"; }));

    const std::string picture = s_objects->Native("peer.png");
    ASSERT_TRUE(m_session.WriteWindowPng(m_frame, picture));
    EXPECT_GT(std::filesystem::file_size(picture), 100u);
}

// A test answers the peer's file-open dialogs before they open: a path,
// then a cancel.
TEST_F(RemoteWindowTest, TestsScriptTheFileDialogsOfAnotherProcess)
{
    const pid_t peer = m_peer->Id();
    const auto open = m_session.FindControl(m_frame, 8);
    ASSERT_TRUE(open);
    const std::string path = "\\opt\\box\\a.exe";
    ASSERT_TRUE(m_session.ScriptFileDialogAnswer(peer, path));
    ASSERT_TRUE(m_session.ScriptFileDialogAnswer(peer, std::nullopt));
    ASSERT_TRUE(m_session.ClickControl(open->window));
    ASSERT_TRUE(WaitUntil([&] { return m_session.Describe(m_frame)->text == "opened " + path; }));
    ASSERT_TRUE(m_session.ClickControl(open->window));
    EXPECT_TRUE(WaitUntil([&] { return m_session.Describe(m_frame)->text == "cancelled"; }));
}

TEST_F(RemoteWindowTest, TestsClickWithTheRightButtonInAnotherProcess)
{
    ASSERT_TRUE(m_session.RightClick(m_peer->Id(), POINT { 140, 120 }));
    EXPECT_TRUE(WaitUntil([&] { return m_session.Describe(m_frame)->text == "right clicked"; }));
}

// Once the owner has ended, its handles mean nothing: every call fails as
// for a destroyed window.
TEST_F(RemoteWindowTest, HandlesOfAnEndedProcessFailHarmlessly)
{
    const pid_t peer = m_peer->Id();
    m_peer->Kill();
    DWORD process = 99;
    EXPECT_EQ(GetWindowThreadProcessId(m_frame, &process), 0u);
    EXPECT_FALSE(ShowWindow(m_frame, SW_SHOW));
    EXPECT_FALSE(SetForegroundWindow(m_frame));
    EXPECT_FALSE(m_session.Describe(m_frame));
    const std::vector<pid_t> processes = m_session.Processes();
    EXPECT_EQ(std::find(processes.begin(), processes.end(), peer), processes.end());
}

// A block whose process has ended is taken again; a live one's is not.
TEST(HandleBlockTable, BlocksOfEndedProcessesAreTakenAgain)
{
    testsupport::TempFolder folder;
    // Entry 0 is the cursor; block 1 is held by a running process (our
    // parent), block 2 by one that has ended.
    std::vector<std::uint32_t> entries(platform::window::kHandleBlocks, 0);
    entries[0] = 0;
    entries[1] = static_cast<std::uint32_t>(getppid());
    const pid_t gone = [] {
        testsupport::ChildProcess child({ "/bin/true" });
        child.WaitFor(std::chrono::seconds(5));
        return child.Id();
    }();
    entries[2] = static_cast<std::uint32_t>(gone);
    std::ofstream(folder.Native("window-blocks"), std::ios::binary)
        .write(reinterpret_cast<const char*>(entries.data()), static_cast<std::streamsize>(entries.size() * 4));
    platform::window::HandleBlockTable table(folder.Native());
    EXPECT_EQ(table.TakeBlock(), 2u);
    EXPECT_EQ(table.TakeBlock(), 3u);
    EXPECT_EQ(table.ForeignOwner(1u << platform::window::kHandleBlockShift), std::optional<pid_t>(getppid()));
    EXPECT_FALSE(table.ForeignOwner(2u << platform::window::kHandleBlockShift)) << "our own block";
    EXPECT_FALSE(table.ForeignOwner(9u << platform::window::kHandleBlockShift)) << "a free block";
}

TEST(WindowChannel, FieldsSurviveTheWireForm)
{
    using platform::window::channel::Fields;
    const Fields fields { "describe", "", "a\tb", "line\r\nbreak", "100%", "\xC9\xFD\xBC\xB6" };
    const std::string line = platform::window::channel::JoinFields(fields);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 5);
    EXPECT_EQ(platform::window::channel::SplitFields(line), fields);
}

} // namespace
