#pragma once

// Programs started by the tests as their users start them: an argument
// vector, extra environment, a working folder; waited for with a time-out
// on the real clock, or killed. The destructor kills and reaps a child that
// still runs, so no test leaves a process behind. One thread per object.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    // Starts `argv[0]` (searched on PATH when it has no "/"); throws
    // std::runtime_error when it cannot be started.
    // With `ownGroup` the program leads a process group of its own, which
    // `KillGroup` ends with everything it started.
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {},
        const std::string& folder = {}, bool ownGroup = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // The exit code, 128 + the signal for a death by signal, or nothing
    // when the program still runs after `limit`.
    std::optional<int> Wait(std::chrono::milliseconds limit = std::chrono::seconds(20));
    bool Running();
    void Kill();
    void KillGroup();

private:
    pid_t m_pid = -1;
    std::optional<int> m_exit;
};

// Makes this process the reaper of every orphaned descendant, so that
// programs started by started programs can be waited for.
void BecomeSubreaper();
// Reaps descendants until none is left; false when some still run after
// `limit`.
bool WaitForAllDescendants(std::chrono::milliseconds limit = std::chrono::seconds(20));

// Runs a program to its end and gives its exit code (-1 after a time-out).
int RunToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {},
    const std::string& folder = {});

} // namespace testsupport
