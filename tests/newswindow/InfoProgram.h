#pragma once

// A module folder with TravikInfo.exe in it, run the way the box runs it:
// its own registry and kernel-object folders, loopback settings, and the
// program started with a command line, waited for or killed. The program
// copied in is the test build on a virtual clock (ClockedTravikInfoMain).

#include "tests/support/process/ChildProcess.h"
#include "tests/support/files/TempFolder.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace testsupport {

// Unix seconds of a UTC time; the programs run with TZ=UTC.
std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second = 0);

class InfoProgram {
public:
    InfoProgram();
    ~InfoProgram();

    // The module folder's native path of `relative`.
    std::string Module(const std::string& relative = {}) const { return m_folder.Native("box/" + relative); }
    TempFolder& Folder() { return m_folder; }
    // Variables every start gets (and that this process gets too).
    void SetEnvironment(const std::string& name, const std::string& value);
    // Later starts show their windows on the X display `display` (":<n>"),
    // as on a desktop; the tests' headless setting is lifted for them only.
    void ShowOn(const std::string& display);

    // Starts "<module>TravikInfo.exe <arguments>" at `clock` (Unix seconds),
    // leading a process group of its own.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& arguments, std::int64_t clock);
    // The main dialog handle in the single-instance block; 0 while none.
    std::uint32_t PublishedWindow() const;
    // Waits until the started program published its window (true) or ended.
    bool WaitForWindow(ChildProcess& program) const;

    std::string Stamp() const;
    void SetStamp(const std::string& text) const;

    std::string StartKeyword() const { return "MorvaneInfoStart"; }

private:
    TempFolder m_folder;
    std::map<std::string, std::string> m_environment;
    std::map<std::string, std::string> m_startEnvironment;
};

} // namespace testsupport
