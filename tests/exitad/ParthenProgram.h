#pragma once

// A module folder with Parthen.exe in it, run the way the box runs it: its
// own kernel-object and registry folders, the services' host as its
// setting, the browser recorder as the user's default browser, and the
// program started as a process that the test drives through its probe
// (ParthenProbe.h). The close event is set from this process, as the box
// sets it from its own.

#include "tests/support/process/ChildProcess.h"
#include "platform/base/WinTypes.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/process/Waiting.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The window as the probe's "state" answer describes it.
struct ParthenWindow {
    bool visible = false;
    bool foreground = false;
    int x = 0, y = 0, width = 0, height = 0;
    int clientWidth = 0, clientHeight = 0;
    unsigned exStyle = 0;
    int browser[5] = {}; // x, y, width, height, visible (client coordinates)
    int close[5] = {};
    bool busy = false;
    std::string url;
};

class ParthenProgram {
public:
    // The module folder is "<temp>/box dir" (the name has a space);
    // `moduleFolderName` picks another.
    explicit ParthenProgram(const std::string& moduleFolderName = "box dir");
    ~ParthenProgram();

    TempFolder& Folder() { return m_folder; }
    std::string Module(const std::string& relative = {}) const { return m_folder.Native(m_moduleName + "/" + relative); }
    // The services' host[:port] the program asks for its page.
    void SetServiceHost(const std::string& host) { m_environment["TRAVIK_PARTHEN_SERVICE_HOST"] = host; }
    // Later starts show their windows on the X display `display` (":<n>"),
    // as on a desktop; the tests' headless setting is lifted for them.
    void ShowOn(const std::string& display);
    // The folder of the programs' named objects and windows.
    std::string KernelObjects() const { return m_environment.at("TRAVIK_KERNEL_OBJECTS"); }

    class Run {
    public:
        Run(ParthenProgram& program, std::unique_ptr<ChildProcess> process, std::string probe);
        ChildProcess& Process() { return *m_process; }
        // The probe's answer to one command; empty when none came in time
        // (the program ended or hangs).
        std::string Ask(const std::string& command, std::chrono::milliseconds limit = kHangGuard);
        std::optional<ParthenWindow> Window();
        // Waits until the browser shows `url` with nothing left to load.
        std::optional<ParthenWindow> WaitForPage(const std::string& url);

    private:
        std::unique_ptr<ChildProcess> m_process;
        std::string m_probe;
        int m_next = 1;
    };

    // Starts "<module>Parthen.exe" with no arguments, leading a process
    // group of its own.
    std::unique_ptr<Run> Start();
    // Sets the close event, creating it when no program made it yet, and
    // holds it until the object goes, as the box does.
    void SetCloseEvent();
    // The addresses the default browser was asked to open, in order.
    std::vector<std::string> Opened() const;

private:
    TempFolder m_folder;
    std::string m_moduleName;
    std::map<std::string, std::string> m_environment;
    int m_runs = 0;
    HANDLE m_closeEvent = nullptr;
};

} // namespace testsupport
