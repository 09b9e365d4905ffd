#pragma once

// A box for the tool work's tests: a module folder, the box's services
// program serving a data folder of catalogue entries, icons and packages,
// the tool catalogue, a panel window on the test's thread that records the
// workers' messages, and the tool work under test.
//
// Packages are the demo catalogue's installer carrying a tool (ToolProbe)
// that runs until the test releases it.

#include "platform/base/WinTypes.h"
#include "platform/window/core/WindowMessages.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/files/TestRegistry.h"
#include "tests/support/services/ServicesProcess.h"
#include "tests/toolpanel/ModuleFolderFixture.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/install/ToolWork.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace toolpanel::testing {

constexpr UINT kProgressMessage = WM_USER + 103;
constexpr UINT kItemStateMessage = WM_USER + 107;
constexpr UINT kItemPausedMessage = WM_USER + 112;

// What the panel window saw, copied while the message was handled.
struct SeenProgress {
    int kind = 0;
    int total = 0;
    int done = 0;
    int toolId = 0;
};

struct SeenPost {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// How a published tool's entry looks; the addresses "<package>" and
// "<missing>" stand for the served package and a path the server answers
// with 404.
struct PublishedTool {
    int id = 0;
    std::string name = "测试工具";
    std::string folder = "tools/probe"; // DownloadFileDir and the program's folder
    std::string program = "Probe.exe";
    int flag = 0;
    std::vector<std::string> lines { "<package>" };
    std::string runParam;
    std::string extraKeys; // more "key=value\r\n" lines
    // Replace what the fields above make: the entry's FileName (system
    // form), its NormalPicture and the served icon's name, the whole entry
    // (GBK bytes, "<package>" standing for the package's address), and the
    // package's bytes.
    std::string fileName;
    std::string picture = "probe_icon.png";
    std::string servedIcon = "probe.png";
    std::string rawEntry;
    std::string packageBytes;
};

class ToolWorkFixture {
public:
    ToolWorkFixture();
    ~ToolWorkFixture();

    // Writes "services.ini" into the data folder and starts the services
    // (once; later calls only rewrite the file for nothing).
    void StartServices(const std::string& servicesIni = "");
    std::string Url(const std::string& path) const { return m_services->Url(path); }

    // Serves the tool's entry, icon and package (the installer carrying the
    // tool's program, installed into the package's folder).
    void Publish(const PublishedTool& tool);
    // Serves `bytes` at "/" + `path` of the data folder.
    void Serve(const std::string& path, const std::string& bytes) const;
    // The package of `tool` as served.
    std::string PackageBytes(const PublishedTool& tool) const;
    // An installer package of `files` ("name=source path") that unpacks
    // into `folder` (relative to the package's folder, "\" separated) and
    // records it at the registry spec `registry` when one is given.
    std::string MakePackage(const std::string& name, const std::vector<std::string>& files, const std::string& folder = "",
        const std::string& registry = "") const;
    // Writes `bytes` to a scratch file and returns its path.
    std::string ScratchFile(const std::string& name, const std::string& bytes) const;

    // The tool work; made on first use, after the services started.
    ToolWork& Work();
    ToolCatalogue& Catalogue() { return m_catalogue; }
    const ModuleFolderFixture& Module() const { return m_module; }
    const testsupport::ServicesProcess& Services() const { return *m_services; }

    // Runs `job` on a thread of its own and serves the panel window's
    // messages until it returns; `meanwhile` runs after each round.
    int RunPumping(const std::function<int()>& job, const std::function<void()>& meanwhile = {});
    // Serves the panel window's messages until `done` holds.
    void PumpUntil(const std::function<bool()>& done);
    // The window of the last dialog the host was told of, or null.
    HWND OpenedDialog() const;

    // Runs for every progress message while the worker waits for it.
    void OnProgress(std::function<void(const SeenProgress&)> handler) { m_onProgress = std::move(handler); }
    std::vector<SeenProgress> Progress() const { return m_progress; }
    // The item-state and paused messages, in the order they were handled.
    std::vector<SeenPost> Posts() const { return m_posts; }
    std::vector<std::pair<WPARAM, LPARAM>> HostNotifications() const;
    void ClearSeen();

    HWND Panel() const { return m_panel; }
    // Lines of "runs.log" and "install.log" beside the installed program.
    std::vector<std::string> LogLines(const std::string& relative) const;
    // Every file and folder beside the module folder, for telling that
    // nothing was written outside it.
    std::vector<std::string> EntriesOutsideModule() const;

private:
    ModuleFolderFixture m_module;
    testsupport::TestRegistry m_registry;
    testsupport::TempFolder m_served;
    std::unique_ptr<testsupport::ServicesProcess> m_services;
    ToolCatalogue m_catalogue;
    HWND m_panel = nullptr;
    std::unique_ptr<ToolWork> m_work;
    std::function<void(const SeenProgress&)> m_onProgress;
    std::vector<SeenProgress> m_progress;
    std::vector<SeenPost> m_posts;
    mutable platform::Lock m_hostLock;
    std::vector<std::pair<WPARAM, LPARAM>> m_host GUARDED_BY(m_hostLock);
};

// The native form of a system path.
std::string NativeOf(const CString& systemPath);

} // namespace toolpanel::testing
