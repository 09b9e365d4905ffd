/*
 * Builds a private folder for the updater program tests. Its "box" holds Updater.exe and the
 * modules, "objects" is named to the children through TRAVIK_KERNEL_OBJECTS, "data/update" is what
 * a services process serves, and record.txt collects the host starts. A test usually installs one
 * version, publishes a newer one, offers the update and starts the host. WaitForUpdaterWindow then
 * stores the Updater's pid and window, which Control, StatusText, ClickButton, MessageBoxes and
 * Screenshot use. The destructor kills Updater and every host still running from the box.
 */
#include "tests/updater/UpdaterBox.h"

#include "outside/publisher/UpdatePublisher.h"
#include "platform/base/CodePage.h"
#include "platform/files/ProfileApi.h"
#include "tests/support/sanitizers/LibrarySuppressions.h"
#include "tests/support/x11/XServer.h"
#include "tests/updater/UpdaterTestSupport.h"
#include "updater/DigestSettings.h"
#include "updater/FileDigest.h"
#include "updater/ModuleTable.h"
#include "updater/UpdaterControls.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

// A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The running processes whose program file, or whose first argument (a
// program started through another keeps it), is `path`.
std::vector<pid_t> ProcessesRunning(const std::string& path)
{
    std::error_code ignored;
    // Made canonical so that it compares equal to the absolute target of /proc/<pid>/exe; the
    // error code is ignored.
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(path, ignored);
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        // Only the numeric entries of /proc are processes.
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
            continue;
        std::error_code error;
        // The exe link of a process that cannot be read leaves `error` set, and then only the
        // first argument can match.
        const std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", error);
        const std::string command = ReadAll((entry.path() / "cmdline").string());
        // cmdline separates its arguments with NUL bytes. A host started through Travik.exe runs
        // TEST_HOST_PROGRAM but keeps the box path as its first argument, and so does a script
        // that runs under its interpreter.
        const std::string first = command.substr(0, command.find('\0'));
        const pid_t process = static_cast<pid_t>(std::stol(name));
        if (((!error && exe == wanted) || first == path) && !ProcessEnded(process))
            found.push_back(process);
    }
    return found;
}

// Lanes of a test start programs from several threads at once: a file is
// written through a descriptor that no child inherits, so no child keeps a
// program file open for writing while another thread starts that program.
void WriteProgramFile(const std::string& path, const std::string& bytes, mode_t mode)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (file < 0)
        throw std::runtime_error("cannot write " + path);
    // A short write counts as a failure; the descriptor is closed before the throw.
    const bool written = write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(file);
    if (!written)
        throw std::runtime_error("cannot write " + path);
    // open applies `mode` only when it creates the file, and then trimmed by the umask, so an
    // existing file gets its mode here.
    chmod(path.c_str(), mode);
}

} // namespace

// The launcher's bytes are read once; every Travik.exe version is built from them.
UpdaterBox::UpdaterBox(std::size_t moduleBytes)
    : m_moduleBytes(moduleBytes)
    , m_hostProgram(ReadAll(HOST_LAUNCHER_PROGRAM))
{
    std::filesystem::create_directories(m_folder.Native("objects"));
    chmod(m_folder.Native("objects").c_str(), 0700);
    std::filesystem::create_directories(m_folder.Native("box"));
    WriteProgramFile(m_folder.Native("box/Updater.exe"), ReadAll(UPDATER_PROGRAM), 0755);
    std::filesystem::create_directories(m_folder.Native("data/update"));
    // Made after the objects folder exists, with that folder as its place.
    m_session = std::make_unique<platform::window::automation::remote::Session>(m_folder.Native("objects"));
}

UpdaterBox::~UpdaterBox()
{
    // The Updater goes first, since it may still start a host that StopHosts then has to find.
    if (m_updater && !ProcessEnded(m_updater))
        kill(m_updater, SIGKILL);
    StopHosts();
}

std::string UpdaterBox::ModuleContent(const std::string& localName, int version) const
{
    // The version changes the length too: the keyed digest mixes the
    // length into every step, but may not see a change in the last bytes.
    if (localName == "Travik.exe")
        return m_hostProgram + "\nTRAVIK-HOST-VERSION " + std::to_string(version) + "\n" + std::string(8 * version, '.');
    for (const ModuleRow& row : kModuleTable) {
        if (LocalModuleName(row).str() == localName)
            return testsupport::ModuleContent(row, version, m_moduleBytes);
    }
    // A name that is not in the module table gives no content.
    return {};
}

void UpdaterBox::InstallModules(int version)
{
    for (const ModuleRow& row : kModuleTable) {
        const std::string local = LocalModuleName(row).str();
        // Only Travik.exe is made executable (0755); the other modules get 0644.
        WriteProgramFile(m_folder.Native("box/" + local), ModuleContent(local, version), local == "Travik.exe" ? 0755 : 0644);
    }
}

void UpdaterBox::Publish(int version)
{
    // Version 3 is written to "new3/" and then published from there into data/update.
    const std::string staging = "new" + std::to_string(version) + "/";
    for (const ModuleRow& row : kModuleTable) {
        const std::string local = LocalModuleName(row).str();
        m_folder.WriteFile(staging + local, ModuleContent(local, version));
    }
    // The release notes are handed to the publisher in GBK.
    const std::string log = platform::Utf8ToGbk("1. 新增了工具的自动升级。\n2. 修正了下载中断的问题。\n3. 改进了界面显示。\n");
    // A test of an update needs every module to differ by its digest.
    for (const outside::PublishedModule& module : outside::PublishUpdate(m_folder.Native(staging), m_folder.Native("data/update"), log)) {
        // Compares with the files now in the box, so Publish has to follow InstallModules of the
        // older version.
        if (ComputeFileDigest(CString(m_folder.System("box/" + module.localName)), CurrentDigestKey()).str() == module.digest)
            throw std::logic_error("version " + std::to_string(version) + " of " + module.localName + " has the installed digest");
    }
}

std::string UpdaterBox::BaseUrl()
{
    // The services read their rules once, at start.
    if (!m_services)
        m_services = std::make_unique<testsupport::ServicesProcess>(m_folder.Native("data"), m_folder.Native("journal"));
    return m_services->Url("/update/");
}

void UpdaterBox::OfferUpdate(int mode, const std::string& baseUrl)
{
    const CString settings(m_folder.System("box/TestHost.ini"));
    WritePrivateProfileString("Update", "Mode", std::to_string(mode).c_str(), settings);
    // An empty baseUrl means the box's own services, which start here if needed; TestHost reads
    // these keys and removes Mode once it has offered the update.
    WritePrivateProfileString("Update", "BaseUrl", (baseUrl.empty() ? BaseUrl() : baseUrl).c_str(), settings);
}

void UpdaterBox::WriteServedFile(const std::string& relative, const std::string& bytes)
{
    m_folder.WriteFile("data/" + relative, bytes);
}

std::vector<std::string> UpdaterBox::Environment() const
{
    std::vector<std::string> environment { "TRAVIK_KERNEL_OBJECTS=" + m_folder.Native("objects"),
        "TEST_HOST_RECORD=" + m_folder.Native("record.txt"), std::string("TEST_HOST_PROGRAM=") + TEST_HOST_PROGRAM };
    for (std::string& entry : testsupport::SanitizerEnvironment(m_folder.Native()))
        environment.push_back(std::move(entry));
    // The desktop entries are added only when a display has been set.
    if (!m_display.empty()) {
        for (std::string& entry : DesktopEnvironment(m_display))
            environment.push_back(std::move(entry));
    }
    return environment;
}

std::vector<std::string> UpdaterBox::SanitizerReports() const
{
    return testsupport::SanitizerReports(m_folder.Native());
}

std::unique_ptr<testsupport::ChildProcess> UpdaterBox::StartHost()
{
    // Forgets the previous run's Updater and window, so WaitForUpdaterWindow looks for them again.
    m_updater = 0;
    m_window = nullptr;
    return std::make_unique<testsupport::ChildProcess>(std::vector<std::string> { m_folder.Native("box/Travik.exe") },
        Environment(), m_folder.Native("box"));
}

std::vector<std::string> UpdaterBox::HostStarts() const
{
    std::vector<std::string> lines;
    // Each start has written one line "start <pid> <version>"; a missing record gives an empty
    // list.
    std::ifstream in(m_folder.Native("record.txt"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void UpdaterBox::StopHosts()
{
    // A host that an ended Updater was starting may only now appear: the
    // box is quiet once two looks a moment apart find none.
    for (int quiet = 0; quiet < 2;) {
        const std::vector<pid_t> hosts = ProcessesRunning(m_folder.Native("box/Travik.exe"));
        for (pid_t host : hosts)
            kill(host, SIGKILL);
        // A look that finds hosts resets the count, so the loop ends only after two empty looks in
        // a row.
        quiet = hosts.empty() ? quiet + 1 : 0;
        // Waits up to 5 seconds for the killed hosts to end before looking again.
        WaitUntil([&] { return std::all_of(hosts.begin(), hosts.end(), ProcessEnded); }, std::chrono::seconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::optional<WindowFacts> UpdaterBox::WaitForUpdaterWindow(std::chrono::milliseconds limit)
{
    const std::string caption = platform::Utf8ToGbk("升级提示");
    std::optional<WindowFacts> found;
    WaitUntil(
        [&] {
            // Each poll picks the first running box/Updater.exe whenever none is known or the
            // known one has ended.
            if (!m_updater || ProcessEnded(m_updater)) {
                const std::vector<pid_t> running = ProcessesRunning(m_folder.Native("box/Updater.exe"));
                m_updater = running.empty() ? 0 : running.front();
            }
            if (m_updater)
                found = m_session->FindTopLevel(m_updater, "", caption);
            return found && found->visible;
        },
        limit);
    // A window that was found but is still hidden is stored too, though the call then returns
    // nothing.
    m_window = found ? found->window : nullptr;
    return found && found->visible ? found : std::nullopt;
}

std::optional<WindowFacts> UpdaterBox::Control(int id) const
{
    return m_window ? m_session->FindControl(m_window, id) : std::nullopt;
}

std::string UpdaterBox::StatusText() const
{
    const std::optional<WindowFacts> status = Control(IDC_STATUS);
    return status ? status->text : std::string();
}

bool UpdaterBox::ClickButton(int id) const
{
    const std::optional<WindowFacts> button = Control(id);
    return button && m_session->ClickControl(button->window);
}

std::vector<BoxFacts> UpdaterBox::MessageBoxes() const
{
    return m_updater ? m_session->MessageBoxes(m_updater) : std::vector<BoxFacts> {};
}

std::string UpdaterBox::Screenshot(const std::string& name, bool withBoxes) const
{
    const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
    // TRAVIK_SCREENSHOT_DIR, when set, keeps the pictures outside the temporary folder.
    const std::string path = (keep ? std::string(keep) : m_folder.Native()) + "/" + name + ".png";
    const std::optional<WindowFacts> window = m_window ? m_session->Describe(m_window) : std::nullopt;
    if (!window)
        return {};
    if (!withBoxes)
        return m_session->WriteWindowPng(m_window, path) ? path : std::string();
    // The area grows to hold the window and every message box. A window at (100,100,500,400) with
    // a box at (300,350,600,500) gives (100,100,600,500), and the 12-pixel margin then makes it
    // (88,88,612,512).
    RECT area = window->rect;
    for (const BoxFacts& box : MessageBoxes()) {
        if (const std::optional<WindowFacts> facts = m_session->Describe(box.box)) {
            area.left = std::min(area.left, facts->rect.left);
            area.top = std::min(area.top, facts->rect.top);
            area.right = std::max(area.right, facts->rect.right);
            area.bottom = std::max(area.bottom, facts->rect.bottom);
        }
    }
    area = { area.left - 12, area.top - 12, area.right + 12, area.bottom + 12 };
    // An empty string tells the caller that no picture was written.
    return m_session->WriteScreenPng(m_updater, path, area) ? path : std::string();
}

} // namespace testsupport
