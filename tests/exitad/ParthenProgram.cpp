/*
 * Prepares and runs copies of the probed Parthen program for tests, then reads its answers. The
 * constructor copies the program into a module folder inside a temporary folder and builds the
 * environment it runs with; ShowOn and SetServiceHost adjust that environment before Start. Start
 * launches one process per call with its own numbered probe folder. The returned Run writes
 * numbered commands into that folder and polls for the matching answer, and ParseState turns a
 * "state" answer into a ParthenWindow. SetCloseEvent signals the named event from this process,
 * and Opened reads what the browser recorder wrote down.
 */
#include "tests/exitad/ParthenProgram.h"

#include "exitad/CloseEvent.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "tests/support/x11/XServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

// Reads "a,b,c,d,e" into five ints, skipping each separator as one char; numbers that fail to
// parse stay as they were.
void ReadRect(std::istringstream& in, int (&rect)[5])
{
    char comma = 0;
    in >> rect[0] >> comma >> rect[1] >> comma >> rect[2] >> comma >> rect[3] >> comma >> rect[4];
}

// Turns a probe "state" answer into a ParthenWindow, or nullopt when the answer does not start
// with "visible=", as with an empty answer, "nowindow" or "unknown".
std::optional<ParthenWindow> ParseState(const std::string& answer)
{
    if (answer.rfind("visible=", 0) != 0)
        return std::nullopt;
    ParthenWindow window;
    // The address comes last and may hold spaces.
    const size_t url = answer.find(" url=");
    // The 5 skips " url=" itself; with no url part the whole answer is split into words below.
    if (url != std::string::npos)
        window.url = answer.substr(url + 5);
    std::istringstream words(answer.substr(0, url));
    std::string word;
    // Each word is "name=value". Booleans are read from the last character, so "busy=1" is true,
    // and names the probe does not write are ignored.
    while (words >> word) {
        const size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        std::istringstream value(word.substr(equals + 1));
        char comma = 0;
        if (name == "visible")
            window.visible = word.back() == '1';
        else if (name == "foreground")
            window.foreground = word.back() == '1';
        else if (name == "busy")
            window.busy = word.back() == '1';
        else if (name == "window")
            value >> window.x >> comma >> window.y >> comma >> window.width >> comma >> window.height;
        else if (name == "client")
            value >> window.clientWidth >> comma >> window.clientHeight;
        else if (name == "exstyle")
            value >> std::hex >> window.exStyle;
        else if (name == "browser")
            ReadRect(value, window.browser);
        else if (name == "close")
            ReadRect(value, window.close);
    }
    return window;
}

} // namespace

// Builds the module folder with a copy of the probed program and the environment every later Start
// passes to it. The copy throws if the folder already holds Parthen.exe, so each instance gets its
// own folder.
ParthenProgram::ParthenProgram(const std::string& moduleFolderName)
    : m_moduleName(moduleFolderName)
{
    // Module() with no argument is the folder path with a trailing separator.
    std::filesystem::create_directories(Module());
    std::filesystem::copy_file(PROBED_PARTHEN, Module("Parthen.exe"));
    m_environment["TRAVIK_KERNEL_OBJECTS"] = m_folder.Native("objects");
    m_environment["TRAVIK_REGISTRY_DIR"] = m_folder.Native("registry");
    m_environment["TRAVIK_DESKTOP_DIR"] = m_folder.Native("desktop");
    m_environment["BROWSER"] = BROWSER_RECORDER;
    m_environment["TRAVIK_BROWSER_RECORD"] = m_folder.Native("opened.txt");
    // Nothing is served here until a test names its services.
    m_environment["TRAVIK_PARTHEN_SERVICE_HOST"] = "127.0.0.1:9";
}

ParthenProgram::~ParthenProgram()
{
    if (m_closeEvent != nullptr)
        CloseHandle(m_closeEvent);
}

std::unique_ptr<ParthenProgram::Run> ParthenProgram::Start()
{
    // Each run gets its own probe folder (probe1, probe2, ...), so the answers of two programs
    // running at once never mix.
    const std::string probe = m_folder.Native("probe" + std::to_string(++m_runs));
    std::filesystem::create_directories(probe);
    // The probe variable is added to a copy, so it does not carry over into the next run's
    // environment.
    std::map<std::string, std::string> environment = m_environment;
    environment["TRAVIK_PARTHEN_PROBE"] = probe;
    auto process = std::make_unique<ChildProcess>(std::vector<std::string> { Module("Parthen.exe") }, EnvironmentEntries(environment),
        Module(), ProcessGroup::Own);
    return std::make_unique<Run>(*this, std::move(process), probe);
}

// Copies each "NAME=value" entry the display needs into the environment, split at its first '='.
// Entries replace any earlier value of the same name and affect only later starts.
void ParthenProgram::ShowOn(const std::string& display)
{
    for (const std::string& entry : DesktopEnvironment(display))
        m_environment[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
}

// The event is named in the program's kernel-object folder. To get that, TRAVIK_KERNEL_OBJECTS is
// set in this process around CreateEvent and then put back exactly as it was, unset if it was
// unset.
void ParthenProgram::SetCloseEvent()
{
    const char* previous = std::getenv("TRAVIK_KERNEL_OBJECTS");
    const std::string saved = previous ? previous : "";
    setenv("TRAVIK_KERNEL_OBJECTS", KernelObjects().c_str(), 1);
    if (m_closeEvent == nullptr)
        m_closeEvent = CreateEvent(nullptr, TRUE, FALSE, kParthenCloseEventName);
    if (m_closeEvent != nullptr)
        SetEvent(m_closeEvent);
    if (previous)
        setenv("TRAVIK_KERNEL_OBJECTS", saved.c_str(), 1);
    else
        unsetenv("TRAVIK_KERNEL_OBJECTS");
}

// Returns an empty list when the recorder never created its file.
std::vector<std::string> ParthenProgram::Opened() const
{
    std::vector<std::string> lines;
    std::ifstream file(m_folder.Native("opened.txt"));
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

// The program reference is not kept.
ParthenProgram::Run::Run(ParthenProgram&, std::unique_ptr<ChildProcess> process, std::string probe)
    : m_process(std::move(process))
    , m_probe(std::move(probe))
{
}

// Appends "<n> <command>" to the run's "in" file, with n counting up from 1 per run, and waits up
// to `limit` for a line starting with "<n> " in "out". It returns what follows, or an empty string
// when the process ended or the time ran out first.
std::string ParthenProgram::Run::Ask(const std::string& command, std::chrono::milliseconds limit)
{
    const std::string number = std::to_string(m_next++);
    {
        // The stream closes at the end of this block, so the command is in the file before polling
        // starts.
        std::ofstream in(m_probe + "/in", std::ios::binary | std::ios::app);
        in << number << " " << command << "\n";
    }
    std::string answer;
    WaitUntil(
        [&] {
            // Read after the check, so that an answer written just before
            // the end is not missed.
            const bool ended = m_process->HasEnded();
            std::ifstream out(m_probe + "/out", std::ios::binary);
            std::string line;
            while (std::getline(out, line)) {
                // Matching "<n> " with its space keeps answer 1 from matching a line for 12.
                if (line.rfind(number + " ", 0) == 0) {
                    answer = line.substr(number.size() + 1);
                    return true;
                }
            }
            return ended;
        },
        limit);
    return answer;
}

std::optional<ParthenWindow> ParthenProgram::Run::Window()
{
    return ParseState(Ask("state"));
}

// Polls "state" until the browser shows exactly `url`, is not busy and is visible. It stops early
// when a state answer fails to come or parse, for example because the program ended, and returns
// nullopt unless the last state seen met all three conditions.
std::optional<ParthenWindow> ParthenProgram::Run::WaitForPage(const std::string& url)
{
    std::optional<ParthenWindow> window;
    const auto showsIt = [&] { return window && window->url == url && !window->busy && window->browser[4] == 1; };
    WaitUntil([&] {
        window = Window();
        return !window || showsIt();
    });
    return showsIt() ? window : std::nullopt;
}

} // namespace testsupport
