/*
 * Starts test programs with posix_spawnp, merging extra variables into the inherited environment,
 * optionally changing the working folder, and optionally giving the child its own process group.
 * Wait polls waitpid without blocking and stores the decoded status in m_exit. Running, Kill and
 * the destructor all rely on that stored value, because a child that has been reaped cannot be
 * waited for twice. The free functions let a test adopt orphaned descendants and reap them all.
 */
#include "tests/newswindow/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

// Inherited entries whose name also appears in extra are dropped and the extra values appended, so
// extra wins; an entry with no "=" counts as a name in full.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra)
{
    std::vector<std::string> merged;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!extra.contains(name))
            merged.push_back(text);
    }
    for (const auto& [name, value] : extra)
        merged.push_back(name + "=" + value);
    return merged;
}

// The pointers point into texts, so texts must stay alive and unchanged until the spawn has copied
// them; the final null ends the array, as exec-style calls require.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

int DecodeStatus(int status)
{
    // A normal exit gives its exit code; a death by signal gives 128 plus the signal number, so
    // SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
    const std::string& folder, bool ownGroup)
{
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = MergedEnvironment(environment);
    std::vector<char*> argumentPointers = Pointers(arguments);
    std::vector<char*> variablePointers = Pointers(variables);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        // With this flag and process group 0, the child's group id equals its pid, which KillGroup
        // relies on.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    // The pointer vectors point into arguments and variables, which stay alive until this call
    // returns.
    const int error = posix_spawnp(&m_pid, arguments[0].c_str(), &actions, &attributes, argumentPointers.data(),
        variablePointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(error));
}

ChildProcess::~ChildProcess()
{
    if (Running())
        Kill();
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!m_exit) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_exit = DecodeStatus(status);
            break;
        }
        if (done < 0 && errno != EINTR)
            throw std::runtime_error("waitpid failed");
        // With a zero limit, as Running uses, this returns after one non-blocking check; EINTR
        // above only retries.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return m_exit;
}

bool ChildProcess::Running()
{
    return !Wait(std::chrono::milliseconds(0)).has_value();
}

void ChildProcess::Kill()
{
    if (m_exit)
        return;
    // SIGKILL cannot be caught, so the blocking waitpid below returns once the child is gone,
    // retrying only on EINTR.
    kill(m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_exit = DecodeStatus(status);
}

void ChildProcess::KillGroup()
{
    // A negative pid sends the signal to the whole process group, whose id matches the child's pid
    // only when it was started with ownGroup; Kill then reaps the leader.
    kill(-m_pid, SIGKILL);
    Kill();
}

void BecomeSubreaper()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

bool WaitForAllDescendants(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        // Waits for any child. ECHILD means none is left; a positive pid means one was reaped and
        // the loop checks again at once; zero means some still run.
        const pid_t done = waitpid(-1, &status, WNOHANG);
        if (done < 0 && errno == ECHILD)
            return true;
        if (done > 0)
            continue;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int RunToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
    const std::string& folder)
{
    ChildProcess child(argv, environment, folder);
    // After a 60-second time-out this gives -1, and the child's destructor then kills it.
    return child.Wait(std::chrono::seconds(60)).value_or(-1);
}

} // namespace testsupport
