#pragma once

// Programs run by tests as real child processes, started with posix_spawn
// from an argument vector (never through a shell; a bare name is searched
// on PATH), with extra environment variables and a working folder of the
// test's choice. A child still running when its object goes is killed with
// SIGKILL and reaped, so a failing test leaves no process behind. Not
// thread-safe; one object per child.

#include "tests/support/process/Waiting.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct ProgramOutput {
    // The exit code; 128 + the signal number when a signal ended it; -1
    // when it could not be started.
    int exitCode = -1;
    std::string output;
};

// Runs `argv` to its end and returns its standard output (standard error
// passes through to the test's).
ProgramOutput RunProgram(const std::vector<std::string>& argv);

// The "NAME=value" entries of a table of variables.
std::vector<std::string> EnvironmentEntries(const std::map<std::string, std::string>& variables);

// Whether a child leads a process group of its own, which `KillGroup` ends
// with everything the child started.
enum class ProcessGroup { Shared, Own };

class ChildProcess {
public:
    // `environment` entries are "NAME=value" and replace the test's own
    // variables of those names. Throws std::runtime_error when the program
    // cannot be started.
    explicit ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
        const std::string& directory = {}, ProcessGroup group = ProcessGroup::Shared);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Id() const { return m_pid; }
    // The exit code as `ProgramOutput` gives it, once it has ended; nothing
    // when it is still running after `timeout`.
    std::optional<int> WaitFor(std::chrono::milliseconds timeout = kHangGuard);
    bool HasEnded() { return WaitFor(std::chrono::milliseconds(0)).has_value(); }
    // SIGKILL (when still running) and reap.
    void Kill();
    // SIGKILL to the child's own process group, then reap the child.
    void KillGroup();

private:
    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
};

// Runs a program to its end and gives its exit code (-1 when it hangs).
int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
    const std::string& directory = {});

// Makes this process the reaper of every orphaned descendant, so that
// programs started by started programs can be waited for.
void BecomeSubreaper();
// Reaps descendants until none is left; false when some still run after
// `limit`.
bool WaitForAllDescendants(std::chrono::milliseconds limit = kHangGuard);

} // namespace testsupport
