/*
 * Builds a throwaway folder laid out as a user's install of the host, starts the services process
 * that serves its pages, and then launches the host and drives it through a remote automation
 * session. The constructor's order matters: the served data, and with tools the catalogue
 * settings, are made before ServicesProcess starts, and the session is opened on the objects
 * folder only after that folder exists with mode 0700. After Start, MainWindow and BrowserPanel
 * find the host's windows by polling, and Browser caches the panel's browser control until the
 * next Start. Log, Opened and Screenshot read or write files under the box folder.
 */
#include "tests/outside/TravikBox.h"

#include "platform/base/CodePage.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "tests/support/sanitizers/LibrarySuppressions.h"
#include "tests/support/x11/XServer.h"
#include "updater/HostProcess.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <tuple>

namespace testsupport {

namespace {

namespace fs = std::filesystem;

// The browser panel's tabs: the first three show the box's pages, the
// fourth opens its page in the default browser.
std::string TabFile(const ServicesProcess& services)
{
    // The labels are UTF-8, as the XML declaration says, and each Url is the running services'
    // address, so this is only called once m_services exists.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Label>\n<ver key=\"tabs\" v=\"1\"/>\n"
           "<P Index=\"1\" IsEnable=\"1\" LabelName=\"工具\" IsOpenInNewWnd=\"0\" ImageFileName=\"tools.png\" Url=\""
        + services.Url("/Pages/GameTools.html") + "\"/>\n"
        + "<P Index=\"2\" IsEnable=\"1\" LabelName=\"页游\" IsOpenInNewWnd=\"0\" ImageFileName=\"games.png\" Url=\""
        + services.Url("/Pages/WebGames.html") + "\"/>\n"
        + "<P Index=\"3\" IsEnable=\"1\" LabelName=\"中文\" IsOpenInNewWnd=\"0\" ImageFileName=\"video.png\" Url=\""
        + services.Url("/Pages/Gbk.html") + "\"/>\n"
        + "<P Index=\"4\" IsEnable=\"1\" LabelName=\"广告\" IsOpenInNewWnd=\"1\" ImageFileName=\"ad.png\" Url=\""
        + services.Url("/Pages/Loads.html") + "\"/>\n</Label>\n";
}


// Runs `action` with environment variables of this process set, as
// "NAME=value" entries (what the programs it starts get), then puts them
// back.
template <typename Action>
auto WithVariables(const std::vector<std::string>& entries, Action action)
{
    // A nullopt marks a variable that was unset before, so the restore can unset it rather than
    // leave it set to an empty value.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const std::string& entry : entries) {
        // The name is the text before the first '=' and the value is everything after it, so
        // "A=b=c" sets A to "b=c".
        const std::string name = entry.substr(0, entry.find('='));
        const char* previous = std::getenv(name.c_str());
        saved.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        // Overwrite is 1, so an existing value is replaced for the duration of the action.
        setenv(name.c_str(), entry.substr(name.size() + 1).c_str(), 1);
    }
    // The action runs while the variables are set, so any program it starts inherits them. Its
    // result is returned only after they are put back.
    const auto result = action();
    for (const auto& [name, value] : saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    return result;
}

// The catalogue script, the programs it runs with `environment`.
void RunCatalogueScript(std::vector<std::string> arguments, const std::vector<std::string>& environment)
{
    // The script becomes argv[0], so arguments[1] in the error message is the subcommand, such as
    // "settings" or "catalogue".
    arguments.insert(arguments.begin(), MAKE_CATALOGUE_SCRIPT);
    if (WithVariables(environment, [&] { return RunProgram(arguments).exitCode; }) != 0)
        throw std::runtime_error("the catalogue script failed: " + arguments[1]);
}

// A missing or unreadable file gives an empty vector, because the first getline fails.
std::vector<std::string> LinesOf(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The tab images carry their labels (the panel clears the tabs' own text);
// the maker runs with `environment`.
void MakeTabImage(const std::string& face, const std::string& output, const std::string& label,
    const std::vector<std::string>& environment)
{
    // The face image comes from the skin's webpanel folder, and the output is written under
    // WebTabResource with the file name that tabs.xml names.
    const std::vector<std::string> arguments { CATALOGUE_PROGRAMS "/MakeTabImage",
        TRAVIK_SKIN_IMAGES "/webpanel/" + face, output, label };
    if (WithVariables(environment, [&] { return RunProgram(arguments).exitCode; }) != 0)
        throw std::runtime_error("cannot make the tab image " + output);
}

void CopyProgram(const std::string& from, const std::string& to)
{
    // overwrite_existing lets a copy replace an earlier one, and chmod makes the copy executable
    // whatever the source's mode is.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    chmod(to.c_str(), 0755);
}

} // namespace

bool TravikBox::BrannockBuilt()
{
    // An empty build path means the library is not configured; a configured path still counts only
    // once the file exists.
    const std::string brannock = BRANNOCK_LIBRARY;
    return !brannock.empty() && fs::exists(brannock);
}

TravikBox::TravikBox(Contents contents)
{
    // The served data: the browser panel's pages and, with tools, the demo
    // catalogue, whose rules the services read when they start.
    fs::create_directories(m_folder.Native("journal"));
    fs::copy(TRAVIK_BROWSER_DATA, m_folder.Native("served"), fs::copy_options::recursive);
    // A box asked for WithTools silently falls back to panel-only when Brannock.dll is not built.
    const bool withTools = contents == Contents::WithTools && BrannockBuilt();
    if (withTools)
        RunCatalogueScript({ "settings", "--data", m_folder.Native("served") }, {});
    m_services = std::make_unique<ServicesProcess>(m_folder.Native("served"), m_folder.Native("journal"));
    fs::create_directories(m_folder.Native("objects"));
    // Only the owner may reach the named objects.
    chmod(m_folder.Native("objects").c_str(), 0700);
    fs::create_directories(Module("WebTabResource"));
    for (const char* program : { TRAVIK_PROGRAM, DRELL_PROGRAM })
        CopyProgram(program, Module(fs::path(program).filename().string()));
    std::vector<std::string> libraries { WENDLOW_LIBRARY, RUVIVODUVI_LIBRARY, GLIMMICK_LIBRARY };
    if (withTools)
        libraries.push_back(BRANNOCK_LIBRARY);
    for (const std::string& library : libraries)
        fs::copy_file(library, Module(fs::path(library).filename().string()));

    // The %d is written literally into the URL, and the INI uses CRLF line ends like the other
    // settings files.
    m_folder.WriteFile("box/SetConfig.ini", "[Travik]\r\nToolPageUrl=" + m_services->Url("/Pages/Tool.html?id=%d") + "\r\n");
    m_folder.WriteFile("box/Login.ini", "[Login]\r\nUserName=tester\r\nAutoLogin=0\r\n");
    // Its key "tabs" matches the <ver key="tabs"> entry in tabs.xml.
    m_folder.WriteFile("box/Varnholt.dll", "[Value]\r\nKey=tabs\r\n");
    m_folder.WriteFile("box/WebTabResource/tabs.xml", TabFile(*m_services));
    // Each tuple is (face, output, label). The ad reuses the tools face, and the outputs match the
    // ImageFileName values in TabFile, while the labels drawn into the images differ from the
    // LabelName texts there.
    for (auto [face, file, label] : { std::tuple { "tab_tools.png", "tools.png", "工具" },
             std::tuple { "tab_web_games.png", "games.png", "特权页游" }, std::tuple { "tab_video.png", "video.png", "视频" },
             std::tuple { "tab_tools.png", "ad.png", "广告" } })
        MakeTabImage(face, Module("WebTabResource/") + file, label, SanitizerEnvironment(m_folder.Native()));
    // The ad text is converted to GBK, unlike tabs.xml, which stays UTF-8.
    m_folder.WriteFile("box/traviktools/TravikAd/MainAd.ini",
        "[RightWinAd]\r\nAdText=" + platform::Utf8ToGbk("今日推荐：新游戏") + "\r\nAdURL=" + m_services->Url("/Pages/Loads.html")
            + "\r\n");
    m_session = std::make_unique<platform::window::automation::remote::Session>(m_folder.Native("objects"));
    // The catalogue is made last, because it needs the filled module folder and the services' base
    // URL.
    if (withTools)
        MakeCatalogue();
}

// The catalogue files and the user's list in the box, the entries and
// packages served; the installed tools' installers ran in the box's
// registry store.
void TravikBox::MakeCatalogue()
{
    std::vector<std::string> environment = SanitizerEnvironment(m_folder.Native());
    // This is the same registry folder that Environment gives the host, so the installers' entries
    // are where the host looks.
    environment.push_back("TRAVIK_REGISTRY_DIR=" + m_folder.Native("registry"));
    RunCatalogueScript({ "catalogue", "--programs", CATALOGUE_PROGRAMS, "--data", m_folder.Native("served"), "--box", Module(),
                           "--base-url", m_services->Url(""), "--user-file", "tester", "--installed", "11,12" },
        environment);
}

TravikBox::~TravikBox()
{
    // The child process is released first, before the session, the services and the folder it uses
    // go away.
    m_process.reset();
}

std::vector<std::string> TravikBox::Environment() const
{
    std::vector<std::string> environment { "TRAVIK_KERNEL_OBJECTS=" + m_folder.Native("objects"),
        "TRAVIK_REGISTRY_DIR=" + m_folder.Native("registry"), std::string("BROWSER=") + BROWSER_RECORDER,
        "TRAVIK_BROWSER_RECORD=" + m_folder.Native("browser.txt"),
        "RUVIVODUVI_g_szWendlowGameToolUrl=" + m_services->Url("/Pages/GameTools.html"),
        "RUVIVODUVI_g_szForumUrl=" + m_services->Url("/Forum/"),
        "RUVIVODUVI_g_szSearchDomainName=127.0.0.1:" + std::to_string(m_services->Port()),
        "RUVIVODUVI_g_szToolInfoFileUrl=" + m_services->Url("/ToolInfo/"),
        "RUVIVODUVI_g_szDomainNameSoft=127.0.0.1:" + std::to_string(m_services->Port()),
        "RUVIVODUVI_g_szToolUseDataSubmitDomainName=127.0.0.1:" + std::to_string(m_services->Port()) };
    for (std::string& entry : SanitizerEnvironment(m_folder.Native()))
        environment.push_back(std::move(entry));
    // With no display set, no desktop variables are added.
    if (!m_display.empty()) {
        for (std::string& entry : DesktopEnvironment(m_display))
            environment.push_back(std::move(entry));
        // The desktop's programs the box starts (the file chooser) keep
        // their settings and recent files in the box, not in the tester's
        // home.
        for (const char* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            environment.push_back(std::string(variable) + "=" + m_folder.Native(std::string("desktop/") + variable));
        environment.push_back("GSETTINGS_BACKEND=memory");
    }
    return environment;
}

void TravikBox::Start(const std::vector<std::string>& arguments, const std::string& program)
{
    // The new process has new windows, so the cached browser control is dropped. Replacing
    // m_process also destroys the previous ChildProcess.
    m_browser = nullptr;
    std::vector<std::string> argv { Module(program) };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    m_process = std::make_unique<ChildProcess>(argv, Environment(), Module());
}

bool TravikBox::AskToExit() const
{
    // The variable is set only for this call, so the event is opened in the same objects folder
    // the host was given in Environment.
    return WithVariables({ "TRAVIK_KERNEL_OBJECTS=" + m_folder.Native("objects") }, [] {
        HANDLE event = OpenEvent(EVENT_MODIFY_STATE, FALSE, kHostExitEvent);
        // The result is false when the host has not created the event or SetEvent fails.
        const bool set = event != nullptr && SetEvent(event);
        if (event != nullptr)
            CloseHandle(event);
        return set;
    });
}

std::optional<WindowFacts> TravikBox::WaitForTopLevel(const std::function<bool(const WindowFacts&)>& wanted)
{
    std::optional<WindowFacts> found;
    // The WaitUntil result is ignored; on timeout, found simply stays empty.
    WaitUntil([&] {
        // Before Start there is no process, so this keeps polling until the wait runs out.
        if (!m_process)
            return false;
        for (const WindowFacts& facts : m_session->TopLevelWindows(m_process->Id())) {
            // Only visible windows count, and the first match in the session's order wins.
            if (facts.visible && wanted(facts)) {
                found = facts;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::optional<WindowFacts> TravikBox::MainWindow()
{
    // rfind(..., 0) == 0 is a prefix test, so "Travik 游戏工具箱" matches.
    return WaitForTopLevel([](const WindowFacts& facts) { return facts.text.rfind("Travik", 0) == 0; });
}

std::optional<WindowFacts> TravikBox::BrowserPanel()
{
    return WaitForTopLevel([](const WindowFacts& facts) { return facts.text == "Wendlow"; });
}

bool TravikBox::ClickControl(HWND window, int id) const
{
    const std::optional<WindowFacts> control = m_session->FindControl(window, id);
    return control && m_session->ClickControl(control->window);
}

HWND TravikBox::Browser()
{
    // The browser panel's main browser control.
    constexpr int kBrowserId = 23000;
    // Only a found control is cached. A miss leaves nullptr, so the next call searches, and waits
    // for the panel, again.
    if (m_browser == nullptr) {
        if (const std::optional<WindowFacts> panel = BrowserPanel()) {
            if (const std::optional<WindowFacts> browser = m_session->FindControl(panel->window, kBrowserId))
                m_browser = browser->window;
        }
    }
    return m_browser;
}

bool TravikBox::WaitForPage(const std::string& utf8Text)
{
    HWND browser = Browser();
    // Without a browser control this returns false at once, without waiting.
    return browser != nullptr && WaitUntil([&] {
        const std::optional<std::string> text = m_session->PageText(browser);
        // Any substring of the page text counts, not the whole text.
        return text && text->find(utf8Text) != std::string::npos;
    });
}

std::optional<RECT> TravikBox::PageElement(const std::string& id)
{
    HWND browser = Browser();
    return browser != nullptr ? m_session->PageElement(browser, id) : std::nullopt;
}

std::vector<std::string> TravikBox::Log() const
{
    return LinesOf(Module("Travik.log"));
}

bool TravikBox::WaitForLog(const std::string& line, bool prefix) const
{
    return WaitUntil([&] {
        for (const std::string& logged : Log()) {
            // The log is re-read on every poll. With prefix set, the test is logged.rfind(line, 0)
            // == 0, so "start " matches "start Travik.exe ...".
            if (prefix ? logged.rfind(line, 0) == 0 : logged == line)
                return true;
        }
        return false;
    });
}

std::vector<std::string> TravikBox::Opened() const
{
    return LinesOf(m_folder.Native("browser.txt"));
}

std::string TravikBox::Screenshot(const std::string& name) const
{
    const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
    // For example, the name "skin" gives "<dir>/skin.png", where dir is TRAVIK_SCREENSHOT_DIR when
    // set and the box folder otherwise.
    const std::string path = (keep ? std::string(keep) : m_folder.Native()) + "/" + name + ".png";
    // The result is empty when no process was started or the PNG could not be written.
    return m_process && m_session->WriteScreenPng(m_process->Id(), path) ? path : std::string();
}

std::vector<std::string> TravikBox::SanitizerReports() const
{
    return testsupport::SanitizerReports(m_folder.Native());
}

} // namespace testsupport
