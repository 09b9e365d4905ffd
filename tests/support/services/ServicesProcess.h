#pragma once

// The box's services program run as a process for one test: started on a
// data folder (and a journal folder) with a free port of its choosing, and
// stopped, with its process reaped, when the object goes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class ServicesProcess {
public:
    // Throws when the program does not start or reports no port within a
    // few seconds.
    ServicesProcess(const std::filesystem::path& dataFolder, const std::filesystem::path& journalFolder);
    ~ServicesProcess();
    ServicesProcess(const ServicesProcess&) = delete;
    ServicesProcess& operator=(const ServicesProcess&) = delete;

    std::uint16_t Port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;
    // The lines the service `name` wrote to the journal ("ToolUseData", ...).
    std::vector<std::string> JournalLines(const std::string& name) const;

    // Stops the program (SIGTERM) and reaps it; also done by the destructor.
    void Stop();

private:
    std::filesystem::path m_journal;
    pid_t m_pid = -1;
    std::uint16_t m_port = 0;
};

} // namespace testsupport
