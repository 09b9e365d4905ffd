// The file-open dialog on an X display: the desktop's chooser (zenity)
// shows over the window that opened it, the user types a name or cancels,
// and that window stays disabled but served while the chooser is open.

#include "tests/platform/x11/PresenterFixture.h"

#include "platform/base/CodePage.h"
#include "platform/base/DebugOutput.h"
#include "platform/kernel/Process.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/FileDialog.h"
#include "platform/window/painting/Painting.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/process/Waiting.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace testsupport;

namespace {

// Used twice: converted to GBK as the dialog's title, and left as written here to find the
// chooser's X window by its title.
constexpr const char* kTitle = "选择程序";
// A private message and its answer; getting kServed back shows the owner's procedure still runs
// while the chooser is open.
constexpr UINT kAreYouServed = WM_APP + 1;
constexpr LRESULT kServed = 42;

// Atomic because the owner's procedure counts paints on the dialog thread while the user thread
// reads the count.
std::atomic<int> g_ownerPaints { 0 };

// zenity inherits our environment: its settings, recent files and caches go
// to a folder of the tests' own, not to the developer's home. Set before
// main, while nothing else runs.
struct DesktopFoldersOfTheTests {
    // A global, so this runs before main; each variable gets its own subfolder of one temporary
    // folder, overwriting any value it had.
    DesktopFoldersOfTheTests()
    {
        for (const char* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            setenv(variable, folder.Native(variable).c_str(), 1);
        // Keeps GSettings in memory, so nothing is written to a settings store.
        setenv("GSETTINGS_BACKEND", "memory", 1);
    }
    TempFolder folder;
} g_desktopFolders;

LRESULT OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint {};
        // BeginPaint and EndPaint validate the area, so one invalidation gives one counted paint.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        ++g_ownerPaints;
        return 0;
    }
    if (message == kAreYouServed)
        return kServed;
    return DefWindowProc(window, message, wParam, lParam);
}

struct Choice {
    BOOL result = FALSE;
    std::string path;
    WORD fileOffset = 0;
};

class FileChooserTest : public PresenterTest {
protected:
    void SetUp() override
    {
        PresenterTest::SetUp();
        WNDCLASS windowClass {};
        windowClass.lpfnWndProc = OwnerProcedure;
        windowClass.lpszClassName = "FileChooserOwner";
        RegisterClass(&windowClass);
        m_owner = CreateWindowEx(0, "FileChooserOwner", "owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
            nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        // Puts the owner on the X server before any test opens the chooser over it.
        Present();
        // Clears scripted answers, so one left by an earlier test cannot answer this dialog.
        platform::window::ClearFileDialogAnswers();
    }
    void TearDown() override
    {
        DestroyWindow(m_owner);
        PresenterTest::TearDown();
    }

    // Opens the dialog from the owner (this thread runs it) while `user`
    // acts on a thread of its own.
    Choice AskWhile(const std::string& systemFolder, const std::function<void()>& user)
    {
        // Prefilled so that a cancel can be seen leaving the buffer as it was.
        char file[260] = "unchanged";
        // Pairs of description and pattern, each ending in NUL, with an extra NUL closing the
        // list; appending the char '\0' is what puts NULs inside the string.
        const std::string filter
            = std::string(GBK("程序")) + '\0' + "*.exe;*.com" + '\0' + GBK("所有文件") + '\0' + "*.*" + '\0' + '\0';
        OPENFILENAME request {};
        request.lStructSize = sizeof(request);
        request.hwndOwner = m_owner;
        request.lpstrFilter = filter.c_str();
        request.lpstrFile = file;
        request.nMaxFile = sizeof(file);
        request.lpstrInitialDir = systemFolder.c_str();
        request.lpstrTitle = GBK(kTitle);
        request.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        // Started before GetOpenFileName because that call blocks this thread until the chooser
        // closes; the join comes afterwards so the user's checks are done before the result is
        // read.
        std::thread userThread(user);
        Choice choice;
        choice.result = GetOpenFileName(&request);
        userThread.join();
        choice.path = file;
        // The offset of the file name within the returned path.
        choice.fileOffset = request.nFileOffset;
        return choice;
    }

    // The chooser's X window, once it shows (it has its title before).
    xcb_window_t Chooser()
    {
        xcb_window_t chooser = 0;
        WaitUntil([&] {
            chooser = X().TopLevelTitled(kTitle);
            // The title appears before the window is mapped, so the wait lasts until the window is
            // also viewable.
            std::optional<XClient::Geometry> geometry = chooser ? X().GeometryOf(chooser) : std::nullopt;
            return geometry && geometry->viewable;
        });
        return chooser;
    }

    // What a user does on the keyboard, through the X server.
    void Keys(xcb_window_t chooser, const std::vector<std::string>& arguments)
    {
        // --sync waits for the focus to land before the keys that follow are sent.
        std::vector<std::string> command { "xdotool", "windowfocus", "--sync", std::to_string(chooser) };
        command.insert(command.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(RunXProgram(DisplayName(), command).exitCode, 0) << "xdotool failed";
    }

    HWND m_owner = nullptr;
};

} // namespace

TEST_F(FileChooserTest, TheUserTypesANameInAChineseFolderAndTheOwnerIsServedMeanwhile)
{
    TempFolder box;
    box.WriteFile("游戏/Tool.exe", "program");
    const std::string folder = box.System("游戏");
    Choice choice = AskWhile(folder, [&] {
        xcb_window_t chooser = Chooser();
        ASSERT_NE(chooser, 0u) << "no chooser titled " << kTitle << " showed";
        EXPECT_FALSE(IsWindowEnabled(m_owner)) << "the owner is disabled like a modal dialog's";
        // Sent from the user thread, so it is answered only if the dialog thread keeps
        // dispatching.
        EXPECT_EQ(SendMessage(m_owner, kAreYouServed, 0, 0), kServed);
        const int paints = g_ownerPaints;
        // No erase is requested; only the repaint matters.
        InvalidateRect(m_owner, nullptr, FALSE);
        EXPECT_TRUE(WaitUntil([&] { return g_ownerPaints > paints; })) << "the owner repaints";
        // ctrl+l gives a location entry, where the name is typed.
        Keys(chooser, { "key", "ctrl+l", "type", "Tool.exe" });
        EXPECT_TRUE(PressUntilClosed(X(), DisplayName(), chooser, "Return"));
    });
    EXPECT_EQ(choice.result, TRUE);
    EXPECT_EQ(choice.path, box.System("游戏/Tool.exe"));
    // nFileOffset points at the name within the full system path.
    EXPECT_EQ(choice.path.substr(choice.fileOffset), "Tool.exe");
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

TEST_F(FileChooserTest, EscapeCancels)
{
    TempFolder box;
    box.WriteFile("Tool.exe", "program");
    Choice choice = AskWhile(box.System(), [&] {
        xcb_window_t chooser = Chooser();
        ASSERT_NE(chooser, 0u);
        Keys(chooser, { "key", "Escape" });
    });
    EXPECT_EQ(choice.result, FALSE);
    EXPECT_EQ(choice.path, "unchanged");
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

TEST_F(FileChooserTest, AScriptedAnswerComesFirstAndWithoutZenityTheDialogIsCancelled)
{
    bool zenityStarted = false;
    // Refuses every program with ERROR_FILE_NOT_FOUND and records whether zenity was asked for.
    platform::SetProgramStartFilterForTesting([&](std::string_view program) -> DWORD {
        zenityStarted = zenityStarted || program == "zenity";
        return ERROR_FILE_NOT_FOUND;
    });
    const std::string scripted = "\\opt\\box\\Tool.exe";
    // A scripted answer is taken without starting any program.
    platform::window::ScriptFileDialogAnswer(scripted);
    Choice choice = AskWhile("\\opt", [] {});
    EXPECT_EQ(choice.result, TRUE);
    EXPECT_EQ(choice.path, scripted);
    EXPECT_FALSE(zenityStarted);

    platform::DebugCapture debug;
    // There is no script now, so zenity is tried and refused, and the dialog ends cancelled with a
    // debug message.
    choice = AskWhile("\\opt", [] {});
    // Reset here so that later tests start programs normally.
    platform::SetProgramStartFilterForTesting(nullptr);
    EXPECT_TRUE(zenityStarted);
    EXPECT_EQ(choice.result, FALSE);
    EXPECT_EQ(choice.path, "unchanged");
    EXPECT_NE(debug.Text().find("zenity cannot be started"), std::string::npos) << debug.Text();
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}
