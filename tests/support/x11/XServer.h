#pragma once

// An X server of the test's own (Xvfb from Debian), a window manager for it
// (openbox) and the X programs tests drive it with (xdotool, wmctrl, xwd,
// netpbm's converters, xclip). A missing
// program throws `PeerError` naming it and what to do, so the test fails
// clearly.

#include "platform/gfx/ImageDecoder.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/peers/Peers.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Xvfb on a display number it picks itself, 24-bit colour, no TCP; stopped
// (and its socket gone) with the object.
class XvfbServer {
public:
    explicit XvfbServer(int width = 1280, int height = 800);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":<number>", for DISPLAY.
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// A window manager (openbox from Debian) managing `display` until the
// object goes, once it manages windows; its settings and log folders are
// the object's own.
class WindowManager {
public:
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    TempFolder m_home;
    pid_t m_pid = -1;
};

// The variables ("NAME=value") under which a program shows its windows on
// `display` as on a desktop: DISPLAY, and the tests' headless setting
// (TRAVIK_DISPLAY) lifted.
std::vector<std::string> DesktopEnvironment(const std::string& display);

struct XProgramRun {
    int exitCode = -1;
    // What the program wrote to its standard output and standard error.
    std::string output;
    std::string errors;
};

struct XProgramOptions {
    // Called while the program runs (a test pumps its window thread there,
    // so that the input the program makes is taken).
    std::function<void()> whileWaiting;
    // Standard output goes here instead of into `output`.
    std::filesystem::path outputFile;
    // "NAME=value" entries to set, "NAME" alone to remove; DISPLAY is set
    // to the display unless removed here.
    std::vector<std::string> environment;
};

// Runs `arguments` (the program first: a path, or a name found on PATH)
// against `display` and waits for its end.
XProgramRun RunXProgram(const std::string& display, const std::vector<std::string>& arguments,
    const XProgramOptions& options = {});

class XClient;

// Sends `key` to `window` alone (xdotool's --window, so that no press
// reaches another window once it has gone) until the window is no longer
// viewable; false when it still shows after the hang guard. A dialog of
// another toolkit may take the key only once it has checked its input in
// the background (GTK's file chooser its typed name, for Return), and a
// user presses again. Not every toolkit takes every sent key (GTK ignores a
// sent Escape).
bool PressUntilClosed(const XClient& x, const std::string& display, std::uint32_t window, const std::string& key);

// The whole X screen as the server holds it: xwd's dump, converted to PNG
// at `pngPath` (xwdtopnm, pnmtopng) and decoded.
platform::gfx::DecodedImage XScreenshot(const std::string& display, const std::filesystem::path& pngPath);

} // namespace testsupport
