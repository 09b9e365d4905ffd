/*
 * Starts programs with posix_spawnp, merging the test's environment with extra variables, and can
 * send standard output into a pipe, change the working folder or make the child lead its own
 * process group. RunProgram reads the pipe to its end and then reaps the child. ChildProcess polls
 * waitpid and keeps the exit code in m_exitCode once it has reaped the child; Kill and the
 * destructor check that field, so a child is reaped only once. ExitCodeOf turns every wait status
 * into one number. BecomeSubreaper and WaitForAllDescendants let a test reap grandchildren that
 * its children left behind.
 */
#include "tests/support/process/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <map>
#include <spawn.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// For example, exit(3) gives 3, and an end by SIGKILL (signal 9) gives 128 + 9 = 137.
int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// The test's environment with `extra` replacing variables of the same names.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra)
{
    // The map is keyed by the text before '=', so an `extra` entry overwrites the inherited one,
    // and the result comes out sorted by name. An entry without '=' is keyed by its whole text,
    // since find gives npos and substr then takes everything.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        variables[text.substr(0, text.find('='))] = text;
    }
    for (const std::string& text : extra)
        variables[text.substr(0, text.find('='))] = text;
    std::vector<std::string> merged;
    for (auto& [name, text] : variables)
        merged.push_back(text);
    return merged;
}

// The pointers point into the strings of `texts`, so `texts` must outlive them and stay unchanged.
// The final nullptr ends the array, as exec-style calls expect.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// `argv` and `environment` are taken by value, so Pointers can use the non-const data() of copies
// that live until posix_spawnp returns.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> environment, const std::string& directory,
    int outputPipe, ProcessGroup group)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputPipe >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputPipe, STDOUT_FILENO);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (group == ProcessGroup::Own) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Process group 0 makes the child's group id equal to its pid, which KillGroup relies on
        // when it signals -m_pid.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> env = Pointers(environment);
    pid_t pid = -1;
    // posix_spawnp searches PATH when args[0] has no slash. It returns an error number and does
    // not set errno.
    const int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), env.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

} // namespace

ProgramOutput RunProgram(const std::vector<std::string>& argv)
{
    ProgramOutput result;
    int pipeEnds[2];
    // With O_CLOEXEC, the child keeps only the duplicated standard output, so its own exit is what
    // closes the last writer.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;
    const pid_t pid = Spawn(argv, MergedEnvironment({}), {}, pipeEnds[1], ProcessGroup::Shared);
    // The parent closes its write end at once. Otherwise read would never see end of file, because
    // the parent would still hold a writer.
    close(pipeEnds[1]);
    if (pid > 0) {
        char buffer[4096];
        ssize_t got = 0;
        // Reading runs to end of file before waitpid, so a child that writes more than the pipe
        // holds is never blocked while the parent waits for it. On EINTR the loop appends nothing
        // and tries again.
        while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
            result.output.append(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        result.exitCode = ExitCodeOf(status);
    }
    close(pipeEnds[0]);
    return result;
}

std::vector<std::string> EnvironmentEntries(const std::map<std::string, std::string>& variables)
{
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables)
        entries.push_back(name + "=" + value);
    return entries;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
    const std::string& directory, ProcessGroup group)
{
    // No pipe is passed here, so the child writes to the test's own standard output.
    m_pid = Spawn(argv, MergedEnvironment(environment), directory, -1, group);
    if (m_pid <= 0)
        throw std::runtime_error("cannot start " + argv.at(0));
}

ChildProcess::~ChildProcess()
{
    Kill();
}

std::optional<int> ChildProcess::WaitFor(std::chrono::milliseconds timeout)
{
    // The loop polls every 2 ms. A timeout of 0 checks once. Once m_exitCode is set, later calls
    // return it without calling waitpid again, since a reaped pid cannot be waited for twice.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_exitCode) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_exitCode = ExitCodeOf(status);
            break;
        }
        if (done < 0 && errno != EINTR) {
            // A waitpid failure other than EINTR, such as ECHILD, is recorded as -1, so the loop
            // ends.
            m_exitCode = -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return m_exitCode;
}

void ChildProcess::Kill()
{
    // Nothing happens when the child has already been reaped or was never started.
    if (m_exitCode || m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_exitCode = ExitCodeOf(status);
}

void ChildProcess::KillGroup()
{
    if (m_pid > 0)
        kill(-m_pid, SIGKILL);
    Kill();
}

int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
    const std::string& directory)
{
    ChildProcess child(argv, environment, directory);
    // If the child hangs past kHangGuard, this returns -1, and the destructor of `child` kills and
    // reaps it.
    return child.WaitFor().value_or(-1);
}

void BecomeSubreaper()
{
    // Orphaned descendants are re-parented to this process, so its waitpid(-1) can reap them.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

bool WaitForAllDescendants(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(-1, &status, WNOHANG);
        // ECHILD means no child is left, whether running or a zombie. A reaped child loops again
        // at once, and 0 means some child still runs.
        if (done < 0 && errno == ECHILD)
            return true;
        if (done > 0)
            continue;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace testsupport
