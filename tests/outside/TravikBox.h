#pragma once

// A box for the host's program tests, laid out as a user has it: a module
// folder with Travik.exe, drell.exe, Wendlow.dll, Ruvivoduvi.dll and
// Glimmick.dll, the settings files, the browser panel's tab file with its
// images and the advertisement line; the services program serving the
// box's pages; the browser recorder as the user's default browser; a
// private folder of named objects through which the test reaches the
// host's windows. A box with tools also has Brannock.dll and the demo
// catalogue (made by its script, served, the user's list "tester" in the
// box, tools 11 and 12 installed).
//
// The host runs as the user starts it: a process in the module folder,
// driven through its window channel; what it was told and answered is read
// from its log (Travik.log).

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

using platform::window::automation::remote::WindowFacts;

class TravikBox {
public:
    enum class Contents { BrowserPanelOnly, WithTools };
    explicit TravikBox(Contents contents = Contents::BrowserPanelOnly);
    // Whether this build has the tool panel library.
    static bool BrannockBuilt();
    ~TravikBox();

    // Starts "<module>Travik.exe" (or another program of the module
    // folder) with these arguments.
    void Start(const std::vector<std::string>& arguments = {}, const std::string& program = "Travik.exe");
    // Programs started from now on show their windows on the X display
    // `display` (":<n>"), as on a desktop; the tests' headless setting is
    // lifted for them.
    void ShowOn(const std::string& display) { m_display = display; }
    ChildProcess& Process() { return *m_process; }
    // Sets "*_TRAVIK_EXIT_*" as an updater would.
    bool AskToExit() const;

    // The host's main window and the browser panel, once they show.
    std::optional<WindowFacts> MainWindow();
    std::optional<WindowFacts> BrowserPanel();
    std::optional<WindowFacts> Describe(HWND window) const { return m_session->Describe(window); }
    std::optional<WindowFacts> Control(HWND window, int id) const { return m_session->FindControl(window, id); }
    bool ClickControl(HWND window, int id) const;
    // True once the browser panel's page shows `utf8Text` (the panel must
    // have shown).
    bool WaitForPage(const std::string& utf8Text);
    // The screen rectangle of an element of the browser panel's page.
    std::optional<RECT> PageElement(const std::string& id);
    const platform::window::automation::remote::Session& Session() const { return *m_session; }

    // The log's lines so far; true once a line equal to `line` (or, with
    // `prefix`, starting with it) is there.
    std::vector<std::string> Log() const;
    bool WaitForLog(const std::string& line, bool prefix = false) const;

    // The addresses the default browser was asked to open, in order.
    std::vector<std::string> Opened() const;
    const ServicesProcess& Services() const { return *m_services; }
    const TempFolder& Folder() const { return m_folder; }
    // A native path in the module folder.
    std::string Module(const std::string& relative = {}) const { return m_folder.Native("box/" + relative); }
    // Writes the host's screen into the screenshot folder (kept when
    // TRAVIK_SCREENSHOT_DIR is set); the native path, empty on failure.
    std::string Screenshot(const std::string& name) const;
    // What the sanitizers reported of the box's programs.
    std::vector<std::string> SanitizerReports() const;

private:
    std::vector<std::string> Environment() const;
    std::optional<WindowFacts> WaitForTopLevel(const std::function<bool(const WindowFacts&)>& wanted);
    HWND Browser();

    void MakeCatalogue();

    TempFolder m_folder;
    std::unique_ptr<ServicesProcess> m_services;
    std::unique_ptr<platform::window::automation::remote::Session> m_session;
    std::unique_ptr<ChildProcess> m_process;
    HWND m_browser = nullptr;
    std::string m_display;
};

} // namespace testsupport
