#include "platform/window/dialogs/internal/DesktopFileChooser.h"

#include "platform/base/CodePage.h"
#include "platform/base/DebugOutput.h"
#include "platform/files/PathMapping.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Wait.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/ServingWait.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/Dialog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace platform::window {

namespace {

// A filter list longer than this is cut: it only ever holds a few pairs.
constexpr size_t kFilterLimit = 4096;
// zenity's exit code for a cancel or a closed window.
constexpr DWORD kChooserCancelled = 1;

// "*.exe;*.com" -> "*.exe *.com"; "*.*" matches names without a dot too.
std::string Patterns(std::string_view gbk)
{
    std::string patterns;
    size_t start = 0;
    while (start <= gbk.size()) {
        size_t end = std::min(gbk.find(';', start), gbk.size());
        std::string pattern = GbkToUtf8(gbk.substr(start, end - start));
        if (pattern == "*.*")
            pattern = "*";
        if (!pattern.empty())
            patterns += (patterns.empty() ? "" : " ") + pattern;
        start = end + 1;
    }
    return patterns;
}

std::vector<std::string> FilterArguments(LPCSTR filter)
{
    std::vector<std::string> arguments;
    if (!filter)
        return arguments;
    size_t at = 0;
    for (;;) {
        const size_t nameLength = strnlen(filter + at, kFilterLimit - at);
        if (nameLength == 0 || at + nameLength >= kFilterLimit)
            break;
        const std::string_view name(filter + at, nameLength);
        at += nameLength + 1;
        const size_t patternLength = strnlen(filter + at, kFilterLimit - at);
        if (patternLength == 0 || at + patternLength >= kFilterLimit)
            break;
        const std::string patterns = Patterns({ filter + at, patternLength });
        at += patternLength + 1;
        if (!patterns.empty())
            arguments.push_back("--file-filter=" + GbkToUtf8(name) + " | " + patterns);
    }
    return arguments;
}

// Disables the owner's top-level window for the chooser's life, as a modal
// dialog does, and hands the activation back when the chooser goes.
class DisabledOwner {
public:
    explicit DisabledOwner(HWND top)
        : m_top(top)
    {
        if (m_top && IsWindowEnabled(m_top)) {
            EnableWindow(m_top, FALSE);
            m_disabled = true;
        }
    }
    ~DisabledOwner()
    {
        if (m_disabled)
            EnableWindow(m_top, TRUE);
        if (m_top && IsWindow(m_top))
            SetActiveWindow(m_top);
    }
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;

private:
    HWND m_top;
    bool m_disabled = false;
};

// Serves this thread's messages until `process` ends; false when the
// thread's loop was asked to quit meanwhile (the quit is passed on).
bool ServeUntilEnded(HANDLE process)
{
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0)
            return true;
        if (woken != WAIT_OBJECT_0 + 1)
            return false;
        MSG msg {};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            if (RunMessageFilter(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

// What the chooser wrote: one path and a line end. The pipe holds far more
// than a path, so the chooser never blocks on it before it ends.
std::string ReadAnswer(int output)
{
    std::string answer;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(output, buffer, sizeof(buffer));
        if (got > 0)
            answer.append(buffer, static_cast<size_t>(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    if (!answer.empty() && answer.back() == '\n')
        answer.pop_back();
    return answer;
}

} // namespace

std::vector<std::string> DesktopChooserArguments(const OPENFILENAME& request)
{
    std::vector<std::string> arguments { "zenity", "--file-selection" };
    const bool titled = request.lpstrTitle && *request.lpstrTitle;
    arguments.push_back("--title=" + (titled ? GbkToUtf8(request.lpstrTitle) : std::string("打开")));
    // Without a folder the dialog opens where the program runs, as on the
    // platform (the chooser's own default would be its recent files).
    std::string folder;
    if (request.lpstrInitialDir && *request.lpstrInitialDir) {
        folder = NativePath(request.lpstrInitialDir);
    } else {
        std::error_code error;
        folder = std::filesystem::current_path(error).string();
    }
    if (!folder.empty()) {
        // A trailing "/" opens the folder instead of selecting it.
        if (folder.back() != '/')
            folder += '/';
        arguments.push_back("--filename=" + folder);
    }
    for (std::string& filter : FilterArguments(request.lpstrFilter))
        arguments.push_back(std::move(filter));
    return arguments;
}

std::optional<std::string> ChooseFileOnDesktop(const OPENFILENAME& request, const Display& display)
{
    HWND top = request.hwndOwner ? GetAncestor(request.hwndOwner, GA_ROOT) : nullptr;
    StartedHelper chooser
        = StartHelperProgram({ DesktopChooserArguments(request), { "DISPLAY=" + display.ScreenName() } });
    if (!chooser.process) {
        DebugPrintf("file dialog: zenity cannot be started (error %u); the dialog is cancelled\n",
            static_cast<unsigned>(chooser.error));
        return std::nullopt;
    }
    bool ended = false;
    {
        DisabledOwner disabled(top);
        ended = ServeUntilEnded(chooser.process);
    }
    if (!ended) {
        TerminateProcess(chooser.process, kChooserCancelled);
        WaitForSingleObject(chooser.process, INFINITE);
    }
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(chooser.process, &exitCode);
    CloseHandle(chooser.process);
    if (!ended || exitCode == kChooserCancelled)
        return std::nullopt;
    const std::string native = ReadAnswer(chooser.output.get());
    if (exitCode != 0 || native.empty()) {
        DebugPrintf("file dialog: zenity ended with exit code %u and no path; the dialog is cancelled\n",
            static_cast<unsigned>(exitCode));
        return std::nullopt;
    }
    std::optional<CString> path = ExactSystemPath(native);
    if (!path) {
        DebugPrintf(
            "file dialog: the chosen \"%s\" has characters GBK lacks; the dialog is cancelled\n", native.c_str());
        return std::nullopt;
    }
    return path->str();
}

} // namespace platform::window
