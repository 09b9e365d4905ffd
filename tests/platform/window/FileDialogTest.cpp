/*
 * Tests the file-open dialog against a queue of scripted answers, and the argument list it builds
 * for the desktop chooser. Ask fills an OPENFILENAME the way the framework does and calls
 * GetOpenFileName. The test then checks that the dialog took the next scripted answer, wrote it
 * into the caller's buffer along with its name and extension offsets, and recorded the request
 * where LastFileDialogRequest can read it back. ClearFileDialogAnswers empties the queue, so each
 * case starts with no leftover answers.
 */
#include "platform/window/dialogs/FileDialog.h"

#include "platform/base/CodePage.h"
#include "platform/window/dialogs/internal/DesktopFileChooser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>

using platform::window::ClearFileDialogAnswers;
using platform::window::LastFileDialogRequest;
using platform::window::ScriptFileDialogAnswer;

namespace {

// The dialog's return value, plus what it wrote back: the buffer text and the offsets of the file
// name and the extension within it.
struct Outcome {
    BOOL result;
    std::string path;
    WORD fileOffset;
    WORD extensionOffset;
};

Outcome Ask(DWORD bufferSize)
{
    // The buffer is seeded so the test can see that a failed or cancelled dialog leaves it
    // untouched.
    char file[600] = "unchanged";
    // The filter string 28 after the framework's "|" to NUL conversion.
    std::string filter = std::string(GBK("所有文件")) + '\0' + "*.*" + '\0' + '\0';
    OPENFILENAME request {};
    request.lStructSize = sizeof(request);
    request.hwndOwner = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10042));
    request.lpstrFilter = filter.c_str();
    request.lpstrFile = file;
    request.nMaxFile = bufferSize;
    request.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    BOOL result = GetOpenFileName(&request);
    return { result, file, request.nFileOffset, request.nFileExtension };
}

} // namespace

TEST(FileDialog, EachDialogTakesTheNextScriptedAnswer)
{
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        bool script;
        DWORD bufferSize;
        Outcome expected;
    };
    std::string path = std::string("\\opt\\box\\") + GBK("游戏") + "\\Tool.exe";
    // For the GBK path, the nine bytes of the leading folders, the four bytes of the two-character
    // folder and its backslash come to 14, so the name starts at 14. "Tool." adds 5, so the
    // extension starts at 19. In the last case the buffer is exactly the path's length, leaving no
    // room for the terminating NUL, so the dialog fails and writes nothing.
    const Case cases[] = {
        { "a path", path, true, 260, { TRUE, path, 14, 19 } },
        { "a path without folder or extension", std::string("tool"), true, 260, { TRUE, "tool", 0, 0 } },
        { "a cancel", std::nullopt, true, 260, { FALSE, "unchanged", 0, 0 } },
        { "nothing scripted", std::nullopt, false, 260, { FALSE, "unchanged", 0, 0 } },
        { "a path longer than the buffer", path, true, static_cast<DWORD>(path.size()), { FALSE, "unchanged", 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFileDialogAnswers();
        if (c.script)
            ScriptFileDialogAnswer(c.answer);
        Outcome outcome = Ask(c.bufferSize);
        EXPECT_EQ(outcome.result, c.expected.result);
        EXPECT_EQ(outcome.path, c.expected.path);
        EXPECT_EQ(outcome.fileOffset, c.expected.fileOffset);
        EXPECT_EQ(outcome.extensionOffset, c.expected.extensionOffset);
        // A request is recorded even when the dialog fails or nothing is scripted, and its
        // NUL-separated filter is turned back into the framework's "|" form.
        std::optional<platform::window::FileDialogRequest> request = LastFileDialogRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->filter, std::string(GBK("所有文件")) + "|*.*");
        EXPECT_EQ(request->owner, reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10042)));
    }
    // Answers are taken in order, one per dialog.
    ScriptFileDialogAnswer(std::string("first"));
    ScriptFileDialogAnswer(std::string("second"));
    // Two answers are queued and two dialogs consume them in order, so the third finds the queue
    // empty and fails as a cancel would.
    EXPECT_EQ(Ask(260).path, "first");
    EXPECT_EQ(Ask(260).path, "second");
    EXPECT_EQ(Ask(260).result, FALSE);
    // A null request fails without touching the queue.
    EXPECT_FALSE(GetOpenFileName(nullptr));
}

TEST(FileDialog, TheDesktopChooserIsAskedInUtf8WithTheFiltersAsItsPatterns)
{
    const std::string filter = std::string(GBK("程序")) + '\0' + "*.exe;*.com" + '\0' + GBK("所有文件") + '\0' + "*.*"
        + '\0' + '\0';
    const std::string folder = std::string("\\opt\\") + GBK("游戏");
    OPENFILENAME request {};
    request.lpstrFilter = filter.c_str();
    request.lpstrInitialDir = folder.c_str();
    request.lpstrTitle = GBK("选择程序");
    // Backslashes become slashes, GBK text becomes UTF-8, and the folder gets a trailing slash.
    // Each filter's ";"-separated patterns become space-separated, and "*.*" is shortened to "*".
    EXPECT_EQ(platform::window::DesktopChooserArguments(request),
        (std::vector<std::string> { "zenity", "--file-selection", "--title=选择程序", "--filename=/opt/游戏/",
            "--file-filter=程序 | *.exe *.com", "--file-filter=所有文件 | *" }));
    // Nothing given: the platform's title, the current folder, every file.
    EXPECT_EQ(platform::window::DesktopChooserArguments(OPENFILENAME {}),
        (std::vector<std::string> {
            "zenity", "--file-selection", "--title=打开", "--filename=" + std::filesystem::current_path().string() + "/" }));
}
