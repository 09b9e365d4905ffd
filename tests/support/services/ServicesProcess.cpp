/*
 * Starts the services program with port 0 and a port file. It then reads that file every 10 ms,
 * for up to ten seconds, until the program has written a positive port there. The port file is
 * removed first, so a file left by an earlier run is never read. m_pid is -1 whenever no process
 * is owned; Stop checks this, so a call to Stop followed by the destructor signals and reaps only
 * once.
 */
#include "tests/support/services/ServicesProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(10);

} // namespace

ServicesProcess::ServicesProcess(const std::filesystem::path& dataFolder, const std::filesystem::path& journalFolder)
    : m_journal(journalFolder)
{
    const std::filesystem::path portFile = journalFolder / "services.port";
    std::filesystem::create_directories(journalFolder);
    std::filesystem::remove(portFile);
    std::vector<std::string> arguments { BOX_SERVICES_PROGRAM, "--data", dataFolder.string(), "--port", "0", "--port-file",
        portFile.string(), "--journal", journalFolder.string() };
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so BOX_SERVICES_PROGRAM has to be a path. The child
    // inherits the test's environment unchanged.
    if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start the services program");

    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(portFile);
        int port = 0;
        // A file that is missing, partly written or not a number fails here and is read again in
        // the next round.
        if (in >> port && port > 0) {
            m_port = static_cast<std::uint16_t>(port);
            return;
        }
        // This reaps a program that ended early, so nothing is left for Stop to signal.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            throw std::runtime_error("the services program ended at start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A destructor does not run when its constructor throws, so the program is stopped here before
    // the exception.
    Stop();
    throw std::runtime_error("the services program reported no port");
}

ServicesProcess::~ServicesProcess()
{
    Stop();
}

std::string ServicesProcess::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> ServicesProcess::JournalLines(const std::string& name) const
{
    std::vector<std::string> lines;
    // A missing journal file gives an empty vector.
    std::ifstream in(m_journal / (name + ".log"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void ServicesProcess::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // This waits, with no time limit, for the program to exit.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

} // namespace testsupport
