/*
 * Builds the test box and records what the tool work sends it. Tests call StartServices first,
 * then Publish, which writes entries, icons and packages into the served data folder; Work()
 * builds the ToolWork lazily and points it at the services' addresses, so it needs the services
 * already started. The workers message the panel window, which records progress and item-state
 * posts only while the test thread pumps, in RunPumping or PumpUntil; progress and posts are
 * touched only on that thread, while host notifications arrive from worker threads and sit behind
 * m_hostLock.
 */
#include "tests/toolpanel/install/ToolWorkFixture.h"

#include "net/download/HttpDownload.h"
#include "platform/base/CodePage.h"
#include "platform/files/PathMapping.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"
#include "platform/window/core/ServingWait.h"
#include "toolpanel/ToolRegistry.h"
#include "tests/platform/window/TestWindows.h"
#include "tests/support/process/ChildProcess.h"
#include "tests/support/process/Waiting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace toolpanel::testing {

namespace {

// A missing file yields an empty string.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Turns "tools/probe" into "tools\\probe", the form the entry fields carry.
std::string WithBackslashes(std::string path)
{
    for (char& ch : path) {
        if (ch == '/')
            ch = '\\';
    }
    return path;
}

} // namespace

std::string NativeOf(const CString& systemPath)
{
    return platform::NativePath(systemPath.view());
}

ToolWorkFixture::ToolWorkFixture()
    : m_catalogue(m_module.Folder())
{
    ConnectToSystemRegistry(m_catalogue);
    // Downloads never ask for a line in these tests unless one says so.
    m_module.WriteGbk("SetConfig.ini", "[RoutineSet]\r\nDownloadSelectPrompt=0\r\n");
    // The window procedure runs on the test thread; messages it does not record are marked
    // unhandled.
    m_panel = testsupport::MakeWindow(WS_POPUP, { 0, 0, 10, 10 }, nullptr, 0,
        [this](HWND, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
            if (message == kProgressMessage && wParam == kDownloadNotifyWParam) {
                // lParam points at the worker's DownloadNotify; only the copy taken here is kept
                // for tests to read later.
                const auto* notify = reinterpret_cast<const DownloadNotify*>(lParam);
                SeenProgress seen { notify->kind, notify->total, notify->done, notify->id1 };
                m_progress.push_back(seen);
                // The handler runs before this message returns, so a test can act, for instance
                // cancel, while the download is still under way.
                if (m_onProgress)
                    m_onProgress(seen);
            } else if (message == kItemStateMessage || message == kItemPausedMessage) {
                m_posts.push_back({ message, wParam, lParam });
            } else {
                handled = false;
            }
            return 0;
        });
}

ToolWorkFixture::~ToolWorkFixture()
{
    // The workers end before the window and the catalogue they use.
    m_work.reset();
    DestroyWindow(m_panel);
}

void ToolWorkFixture::StartServices(const std::string& servicesIni)
{
    // Each call rewrites the ini, but the services process is only started on the first call.
    m_served.WriteFile("data/services.ini", servicesIni);
    if (!m_services)
        m_services = std::make_unique<testsupport::ServicesProcess>(m_served.Native("data"), m_served.Native("journal"));
}

void ToolWorkFixture::Serve(const std::string& path, const std::string& bytes) const
{
    m_served.WriteFile("data/" + path, bytes);
}

std::string ToolWorkFixture::MakePackage(const std::string& name, const std::vector<std::string>& files,
    const std::string& folder, const std::string& registry) const
{
    const std::string package = m_served.Native("made/" + name);
    // For instance, "<made>/501_p.dat --folder \"\" Probe.exe=<probe>" builds an installer holding
    // the probe; --registry is added only when a spec is given.
    std::vector<std::string> command { MAKE_CATALOGUE, "package", "--programs", CATALOGUE_PROGRAMS, "--out", package,
        "--folder", folder };
    if (!registry.empty())
        command.insert(command.end(), { "--registry", registry });
    command.insert(command.end(), files.begin(), files.end());
    // A failing maker records a test failure but still returns whatever bytes the output file
    // holds, empty if none.
    EXPECT_EQ(testsupport::RunProgram(command).exitCode, 0);
    return ReadWhole(package);
}

std::string ToolWorkFixture::ScratchFile(const std::string& name, const std::string& bytes) const
{
    m_served.WriteFile("made/" + name, bytes);
    return m_served.Native("made/" + name);
}

std::string ToolWorkFixture::PackageBytes(const PublishedTool& tool) const
{
    // The package is named "<id>_p.dat" and holds the tool's program built from the probe, with
    // the default folder.
    return MakePackage(std::to_string(tool.id) + "_p.dat", { tool.program + "=" + TOOL_PROBE });
}

void ToolWorkFixture::Publish(const PublishedTool& tool)
{
    const std::string id = std::to_string(tool.id);
    const std::string packageUrl = Url("/packages/" + id + "_p.dat");
    std::ostringstream entry;
    // The entry is written in UTF-8 and converted to GBK in one step at the end.
    entry << "[ToolInfo]\r\nGameId=" << tool.id + 1000 << "\r\nFlag=" << tool.flag << "\r\nver=1\r\nToolName=" << tool.name
          << "\r\nZoneName=" << tool.name << "\r\nNormalPicture=" << tool.picture << "\r\n";
    // Download lines are numbered from 1: for lines { "<missing>", "<package>" } and id 501 these
    // give DownloadUrl1=.../missing/501_p.dat and DownloadUrl2=.../packages/501_p.dat.
    for (size_t i = 0; i < tool.lines.size(); ++i) {
        std::string line = tool.lines[i];
        if (line == "<package>")
            line = packageUrl;
        else if (line == "<missing>")
            line = Url("/missing/" + id + "_p.dat");
        entry << "DownloadUrl" << i + 1 << "=" << line << "\r\n";
    }
    // By default FileName is the folder and the program joined, as in tools\\probe\\Probe.exe.
    const std::string fileName = tool.fileName.empty() ? WithBackslashes(tool.folder + "/" + tool.program) : tool.fileName;
    entry << "FileName=" << fileName << "\r\nDownloadFileDir=" << WithBackslashes(tool.folder) << "\r\nRunParam="
          << tool.runParam << "\r\n" << tool.extraKeys;
    std::string bytes = platform::Utf8ToGbk(entry.str());
    if (!tool.rawEntry.empty()) {
        bytes = tool.rawEntry;
        // Each search starts from the beginning again; 9 is the length of "<package>".
        for (size_t at = bytes.find("<package>"); at != std::string::npos; at = bytes.find("<package>"))
            bytes.replace(at, 9, packageUrl);
    }
    Serve("ToolInfo/" + id + "/Tamlor.txt", bytes);
    if (!tool.servedIcon.empty())
        Serve("ToolInfo/" + id + "/" + tool.servedIcon, "\x89PNG icon");
    // Published packageBytes take the place of the default probe package.
    Serve("packages/" + id + "_p.dat", tool.packageBytes.empty() ? PackageBytes(tool) : tool.packageBytes);
}

ToolWork& ToolWorkFixture::Work()
{
    // Built on first use; it reads the services' port, so StartServices must have run before.
    if (!m_work) {
        ToolWorkSetup setup;
        setup.catalogue = &m_catalogue;
        setup.panel = m_panel;
        setup.progressMessage = kProgressMessage;
        setup.itemStateMessage = kItemStateMessage;
        setup.itemPausedMessage = kItemPausedMessage;
        // notifyHost is called from worker threads, hence the lock.
        setup.notifyHost = [this](WPARAM code, LPARAM value) {
            platform::LockGuard guard(m_hostLock);
            m_host.emplace_back(code, value);
        };
        setup.userFileName = [] { return CString("tester.ini"); };
        setup.addresses.entryBase = CString(Url("/ToolInfo/").c_str());
        setup.addresses.entryName = "/Tamlor.txt";
        setup.addresses.toolUse = CString(Url("/Interfaces/ToolUseData.aspx").c_str());
        setup.statistics.keyPart = CurrentStatisticsSettings().keyPart;
        setup.statistics.dailyStatHost = CString(("127.0.0.1:" + std::to_string(m_services->Port())).c_str());
        setup.promptCaptionHeight = 28;
        m_work = std::make_unique<ToolWork>(std::move(setup));
    }
    return *m_work;
}

int ToolWorkFixture::RunPumping(const std::function<int()>& job, const std::function<void()>& meanwhile)
{
    // A manual-reset event stays signalled once the job ends, so polling it with a zero timeout
    // reports the end every round after.
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    int result = 0;
    std::thread worker([&] {
        result = job();
        SetEvent(done);
    });
    // Serving messages here is what lets a job that waits on the panel's replies finish.
    PumpUntil([&] {
        if (meanwhile)
            meanwhile();
        return WaitForSingleObject(done, 0) == WAIT_OBJECT_0;
    });
    // Even when PumpUntil gives up, join still waits for the job to return.
    worker.join();
    CloseHandle(done);
    return result;
}

void ToolWorkFixture::PumpUntil(const std::function<bool()>& done)
{
    // Wakes for every message, and now and then for changes that no
    // message announces (a tool's process ending).
    HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Past kHangGuard the wait records a failure and returns instead of blocking the test.
    const auto giveUp = std::chrono::steady_clock::now() + testsupport::kHangGuard;
    while (true) {
        testsupport::Pump();
        if (done())
            break;
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "what the test waits for did not happen";
            break;
        }
        // The event is never signalled, so this returns on input or after 20 ms.
        MsgWaitForMultipleObjects(1, &never, FALSE, 20, QS_ALLINPUT);
    }
    CloseHandle(never);
}

std::vector<std::pair<WPARAM, LPARAM>> ToolWorkFixture::HostNotifications() const
{
    platform::LockGuard guard(m_hostLock);
    return m_host;
}

HWND ToolWorkFixture::OpenedDialog() const
{
    platform::LockGuard guard(m_hostLock);
    // Searches newest first, so the last dialog opened wins.
    for (auto it = m_host.rbegin(); it != m_host.rend(); ++it) {
        if (it->first == HostCode::DialogOpened)
            return reinterpret_cast<HWND>(it->second);
    }
    return nullptr;
}

void ToolWorkFixture::ClearSeen()
{
    // Progress and posts are only touched on the test thread and need no lock, unlike the host
    // list.
    m_progress.clear();
    m_posts.clear();
    platform::LockGuard guard(m_hostLock);
    m_host.clear();
}

std::vector<std::string> ToolWorkFixture::EntriesOutsideModule() const
{
    // Native("") ends with a separator, so parent_path yields the module folder itself, whose
    // parent is then walked.
    const std::filesystem::path module = std::filesystem::path(m_module.Native("")).parent_path();
    std::vector<std::string> entries;
    for (const auto& item : std::filesystem::recursive_directory_iterator(module.parent_path())) {
        const std::string path = item.path().string();
        if (path.rfind(module.string(), 0) != 0)
            entries.push_back(path);
    }
    return entries;
}

std::vector<std::string> ToolWorkFixture::LogLines(const std::string& relative) const
{
    std::vector<std::string> lines;
    std::ifstream in(m_module.Native(relative));
    // A missing file yields no lines.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace toolpanel::testing
