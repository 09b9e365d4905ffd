#pragma once

// Driving the windows of another process of the user from tests and the
// demo, through that process's window channel: its windows and their facts,
// control clicks, input at screen points (routed by that process, as its
// own input), pictures, its message boxes, and the files seam of that
// process. Programs are thereby tested as their users run them.
//
// Every call is one request to the process (at most a few seconds when it
// does not answer); a process that has ended, or a window it no longer
// has, gives empty results and false. A window's process is found from its
// handle. Clicks, posts, input and a box's answer are accepted first and
// carried out after the answer, so a call returns before what it starts (a
// modal box, the program's end) has happened: wait for its effect. Safe on
// any thread.

#include "platform/base/WinTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::window::automation::remote {

struct WindowFacts {
    HWND window = nullptr;
    DWORD thread = 0;
    std::string className;
    std::string text; // GBK
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect {}; // screen coordinates
    bool visible = false;
    bool enabled = false;
    HWND parent = nullptr;
};

struct BoxFacts {
    HWND box = nullptr;
    std::string text; // GBK
    std::vector<int> buttons;
};

// The processes of one kernel-object folder (the one a process finds its
// named objects and windows in; TRAVIK_KERNEL_OBJECTS for tests), as a
// user's session of programs.
class Session {
public:
    // Empty: this process's own folder.
    explicit Session(const std::string& kernelObjectFolder = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The processes that have windows and run, in increasing order.
    std::vector<pid_t> Processes() const;
    // The process whose handle `window` is; nothing for this process's own.
    std::optional<pid_t> ProcessOf(HWND window) const;

    std::vector<WindowFacts> TopLevelWindows(pid_t process) const;
    // Children and their children, depth first.
    std::vector<WindowFacts> Descendants(HWND window) const;
    std::optional<WindowFacts> Describe(HWND window) const;
    // The first top-level window of `process` with that class (ASCII case
    // ignored) and text; empty ones match anything.
    std::optional<WindowFacts> FindTopLevel(pid_t process, const std::string& className, const std::string& text) const;
    // The descendant of `window` with that control id.
    std::optional<WindowFacts> FindControl(HWND window, int id) const;

    bool ClickControl(HWND control) const;
    bool PostMessageTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;
    // Input in `process` at a screen point.
    bool MoveMouse(pid_t process, POINT screen) const;
    bool Click(pid_t process, POINT screen) const;
    bool RightClick(pid_t process, POINT screen) const;
    // The left button down and up at a screen point: a drag between them.
    bool PressMouse(pid_t process, POINT screen) const;
    bool ReleaseMouse(pid_t process, POINT screen) const;
    bool TapKey(pid_t process, UINT virtualKey) const;
    // Keys that type `text` (GBK) into the focus window.
    bool TypeText(pid_t process, const std::string& text) const;

    // A browser control's page: its text (UTF-8), and the screen rectangle
    // of the element with an id; nothing when the window is no browser
    // control or the page has no such element.
    std::optional<std::string> PageText(HWND browser) const;
    std::optional<RECT> PageElement(HWND browser, const std::string& id) const;

    // A window's composed picture, or `process`'s screen (cut to `area`
    // when given), written as PNG to a native path.
    bool WriteWindowPng(HWND window, const std::string& path) const;
    bool WriteScreenPng(pid_t process, const std::string& path, const std::optional<RECT>& area = std::nullopt) const;

    std::vector<BoxFacts> MessageBoxes(pid_t process) const;
    bool AnswerMessageBox(HWND box, int id) const;

    // Marks a system path as held by a running program in `process`
    // (FileApi.h's seam).
    bool SetFileInUse(pid_t process, const std::string& systemPath, bool inUse) const;
    // Queues the answer of the next file-open dialog of `process`
    // (FileDialog.h's script): a GBK path, or nothing for a cancel.
    bool ScriptFileDialogAnswer(pid_t process, const std::optional<std::string>& gbkPath) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace platform::window::automation::remote
