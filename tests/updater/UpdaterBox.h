#pragma once

// A box for the updater's program tests, laid out as the user has it: a
// module folder with Updater.exe, the host (the test host as "Travik.exe")
// and the other modules at version 1; the box's services program serving
// an update folder of version 2 made by the publisher; a private folder of
// named objects through which the test reaches the programs' windows.
//
// The programs run as the box runs them: the test starts the host, the
// host fills the request and starts Updater, Updater starts the host again.

#include "platform/window/automation/RemoteAutomation.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ChildProcess.h"
#include "tests/support/process/Waiting.h"
#include "tests/support/services/ServicesProcess.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using platform::window::automation::remote::BoxFacts;
using platform::window::automation::remote::WindowFacts;

class UpdaterBox {
public:
    // `moduleBytes` sets the size of the modules other than the host.
    explicit UpdaterBox(std::size_t moduleBytes = 2048);
    ~UpdaterBox();

    // The files of version `version` in the module folder.
    void InstallModules(int version);
    // The update folder on the server with version `version` and a change
    // log of a few Chinese lines.
    void Publish(int version);
    // Asks the next host start to offer an update in `mode`, from the
    // services program's update folder or from `baseUrl`.
    void OfferUpdate(int mode, const std::string& baseUrl = {});
    // The services program's update folder; the program starts at the
    // first call, with the rules of the data folder's "services.ini".
    std::string BaseUrl();
    // A file of the services program's data folder.
    void WriteServedFile(const std::string& relative, const std::string& bytes);

    // Starts the host as a user would.
    std::unique_ptr<testsupport::ChildProcess> StartHost();
    // The hosts' start lines ("start <pid> <version>") so far.
    std::vector<std::string> HostStarts() const;
    // Ends every host of the box still running, also one that an ended
    // Updater was just starting.
    void StopHosts();

    // Updater's window once it shows (nothing after `limit`); its process.
    std::optional<WindowFacts> WaitForUpdaterWindow(std::chrono::milliseconds limit = std::chrono::seconds(20));
    pid_t UpdaterProcess() const { return m_updater; }
    // A control of Updater's window, fresh.
    std::optional<WindowFacts> Control(int id) const;
    // The status line's text (GBK).
    std::string StatusText() const;
    bool ClickButton(int id) const;
    // The open message boxes of Updater.
    std::vector<BoxFacts> MessageBoxes() const;
    // Writes Updater's window, or its screen cut around the window and its
    // boxes, into the screenshot folder (kept when TRAVIK_SCREENSHOT_DIR is
    // set); returns the native path.
    std::string Screenshot(const std::string& name, bool withBoxes = false) const;

    const testsupport::TempFolder& Folder() const { return m_folder; }
    // The module folder as the system writes it, with "\".
    std::string ModuleFolder() const { return m_folder.System("box/"); }
    const platform::window::automation::remote::Session& Session() const { return *m_session; }
    // Programs started from now on show their windows on the X display
    // `display` (":<n>"), as on a desktop; the tests' headless setting is
    // lifted for them.
    void ShowOn(const std::string& display) { m_display = display; }
    // The environment every program of the box gets.
    std::vector<std::string> Environment() const;
    // What the sanitizers reported of the box's programs (sanitizer
    // builds); empty when all is well.
    std::vector<std::string> SanitizerReports() const;

    // The content of a module at a version (the host's program included).
    std::string ModuleContent(const std::string& localName, int version) const;

private:
    testsupport::TempFolder m_folder;
    std::size_t m_moduleBytes;
    std::string m_hostProgram;
    std::unique_ptr<testsupport::ServicesProcess> m_services;
    std::unique_ptr<platform::window::automation::remote::Session> m_session;
    pid_t m_updater = 0;
    HWND m_window = nullptr;
    std::string m_display;
};

} // namespace testsupport
