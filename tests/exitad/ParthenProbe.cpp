/*
 * Runs inside the program under test and answers numbered commands that a test appends to a file.
 * A timer polls "<folder>/in" from the byte offset it last reached, hands the command part of each
 * complete line to Run, and appends "<number> <answer>" to "<folder>/out". Run finds the framework
 * application's main window and either describes it through window and browser queries or drives
 * it through the automation calls. The folder and the read offset live in one shared Probe object,
 * which StartParthenProbe fills before it arms the timer.
 */
#include "tests/exitad/ParthenProbe.h"

#include "platform/browser/BrowserControl.h"
#include "platform/browser/WebBrowserInterfaces.h"
#include "platform/framework/app/CWinApp.h"
#include "platform/framework/core/CWnd.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/Timers.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/core/WindowStyles.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace automation = platform::window::automation;

namespace {

// State shared by every tick: the folder the two files live in, and how many bytes of "in" have
// already been answered.
struct Probe {
    std::string folder;
    // Byte offset into "in" of the first line not yet answered; it only grows, so no command is
    // run twice.
    std::streamoff consumed = 0;
};

Probe& TheProbe()
{
    // Created on first use and never deleted.
    static auto* probe = new Probe;
    return *probe;
}

HWND MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// Describes a child control as "x,y,width,height,visible" in the main window's client coordinates,
// or "none" when the main window has no child with that id.
std::string ChildRect(HWND main, int id)
{
    HWND child = GetDlgItem(main, id);
    if (child == nullptr)
        return "none";
    RECT rect {};
    GetWindowRect(child, &rect);
    // The RECT is passed as its two corner POINTs; a null source window means screen coordinates,
    // so both corners become client coordinates of main.
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
    char text[96];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d", static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right - rect.left),
        static_cast<int>(rect.bottom - rect.top), IsWindowVisible(child) ? 1 : 0);
    return text;
}

// Reports the address of the browser control with id 1000 and writes its busy flag to `busy`; the
// result is "none" when there is no such browser or its address is empty.
std::string BrowserAddress(HWND main, bool& busy)
{
    // Cleared first, so a caller sees "not busy" when there is no browser to ask.
    busy = false;
    auto browser = platform::browser::BrowserOf(GetDlgItem(main, 1000));
    if (!browser)
        return "none";
    BSTR url = nullptr;
    browser->get_LocationURL(&url);
    const std::string address = CString(url).str();
    SysFreeString(url);
    VARIANT_BOOL isBusy = 0;
    browser->get_Busy(&isBusy);
    busy = isBusy != 0;
    return address.empty() ? "none" : address;
}

std::string State(HWND main)
{
    RECT window {};
    RECT client {};
    GetWindowRect(main, &window);
    GetClientRect(main, &client);
    bool busy = false;
    const std::string address = BrowserAddress(main, busy);
    std::ostringstream out;
    // The extended style is written in hex and the stream is switched back to decimal for the
    // rest. The client size is right and bottom alone because a client rectangle starts at 0,0.
    // The url goes last because ParseState takes everything after " url=" as the address, spaces
    // included.
    out << "visible=" << (IsWindowVisible(main) ? 1 : 0) << " window=" << window.left << "," << window.top << ","
        << window.right - window.left << "," << window.bottom - window.top << " client=" << client.right << ","
        << client.bottom << " exstyle=" << std::hex << GetWindowLong(main, GWL_EXSTYLE) << std::dec
        << " foreground=" << (GetForegroundWindow() == main ? 1 : 0) << " browser=" << ChildRect(main, 1000)
        << " close=" << ChildRect(main, 1001) << " busy=" << (busy ? 1 : 0) << " url=" << address;
    return out.str();
}

POINT ScreenPoint(HWND main, int x, int y)
{
    POINT point { x, y };
    ClientToScreen(main, &point);
    return point;
}

// Executes one command (the line without its number) against the main window and returns the
// one-word or one-line answer. It returns "nowindow" when there is no live main window and
// "unknown" for an unrecognised or empty command.
std::string Run(const std::string& line)
{
    HWND main = MainWindow();
    if (main == nullptr || !IsWindow(main))
        return "nowindow";
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "state")
        return State(main);
    if (command == "shot") {
        std::string path;
        words >> path;
        return automation::WriteWindowPng(main, path) == automation::ShotStatus::Ok ? "ok" : "failed";
    }
    int x = 0;
    int y = 0;
    // Every other command reads two integers here; any that are missing stay 0, so "key 27" gives
    // x=27 and y=0.
    words >> x >> y;
    if (command == "pixel") {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", automation::PixelAt(main, POINT { x, y }));
        return text;
    }
    if (command == "key")
        return automation::TapKey(static_cast<UINT>(x)) ? "ok" : "failed";
    if (command == "altf4") {
        // Alt is held around the F4 tap and released even when the tap fails, so Alt is not left
        // down.
        automation::PressKey(VK_MENU);
        const bool tapped = automation::TapKey(VK_F4);
        automation::ReleaseKey(VK_MENU);
        return tapped ? "ok" : "failed";
    }
    if (command == "click")
        return automation::Click(ScreenPoint(main, x, y)) ? "ok" : "failed";
    if (command == "size")
        return SetWindowPos(main, nullptr, 0, 0, x, y, SWP_NOMOVE | SWP_NOZORDER) ? "ok" : "failed";
    return "unknown";
}

// Timer callback that answers every complete line appended to "in" since the last tick. It reopens
// the file each time so that text the test appended since the last tick is seen.
void Tick(HWND, UINT, UINT_PTR, DWORD)
{
    Probe& probe = TheProbe();
    std::ifstream in(probe.folder + "/in", std::ios::binary);
    if (!in)
        return;
    // Skips lines answered on earlier ticks.
    in.seekg(probe.consumed);
    std::string line;
    while (std::getline(in, line)) {
        // A line that getline read up to the end of the file had no newline yet. It is left
        // unanswered and the offset is not advanced, so the next tick reads it again in full.
        if (in.eof())
            break; // a line still being written
        // The +1 counts the newline that getline consumed; e.g. "3 state\n" advances the offset by
        // 8.
        probe.consumed += static_cast<std::streamoff>(line.size()) + 1;
        const size_t space = line.find(' ');
        const std::string number = line.substr(0, space);
        // The text before the first space is the number, echoed back unchanged so the test can
        // match the answer. A line with no space runs the empty command.
        const std::string answer = Run(space == std::string::npos ? std::string() : line.substr(space + 1));
        // Opened in append mode for each answer, so every answer reaches the file as soon as its
        // stream is closed at the end of the loop body.
        std::ofstream out(probe.folder + "/out", std::ios::binary | std::ios::app);
        out << number << " " << answer << "\n";
    }
}

} // namespace

// Must be called on the thread that runs the window's message loop, because the timer's callback
// is delivered through that loop.
void StartParthenProbe(const char* folder)
{
    TheProbe().folder = folder;
    // A thread timer with no window, firing about every 10 ms; the returned id is not kept, so the
    // timer runs for the life of the thread.
    SetTimer(nullptr, 0, 10, Tick);
}
