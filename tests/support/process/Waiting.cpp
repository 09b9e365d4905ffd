/*
 * Polling helpers that judge another process from kill(pid, 0) and /proc/<pid>/stat. A zombie
 * still passes the kill check, so the state letter 'Z' read from stat is what makes it count as
 * ended. ProcessGroupEnded scans every numeric entry of /proc for a member of the group that is
 * not a zombie.
 */
#include "tests/support/process/Waiting.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace testsupport {

namespace {

// The state letter and the process group of one line of /proc/<pid>/stat;
// false when the process is gone.
bool ReadStat(const std::string& pid, char& state, pid_t& group)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    // The command name in parentheses may hold spaces and parentheses.
    const std::size_t close = text.rfind(')');
    // The fields after the last ')' are state, parent and group. For example, "42 (my prog) S 1 42
    // ..." gives state 'S' and group 42.
    if (close == std::string::npos)
        return false;
    std::istringstream fields(text.substr(close + 1));
    pid_t parent = 0;
    fields >> state >> parent >> group;
    return static_cast<bool>(fields);
}

} // namespace

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool ProcessEnded(pid_t process)
{
    // A failing kill, whether ESRCH or EPERM, counts as ended.
    if (kill(process, 0) != 0)
        return true;
    char state = 0;
    pid_t group = 0;
    return !ReadStat(std::to_string(process), state, group) || state == 'Z';
}

bool ProcessGroupEnded(pid_t group)
{
    if (kill(-group, 0) != 0)
        return true;
    std::error_code error;
    // The error_code overload does not throw. If /proc cannot be read, the loop is skipped and the
    // group counts as ended.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        char state = 0;
        pid_t itsGroup = 0;
        if (ReadStat(name, state, itsGroup) && itsGroup == group && state != 'Z')
            return false;
    }
    return true;
}

} // namespace testsupport
