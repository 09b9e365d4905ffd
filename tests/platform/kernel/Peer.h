#pragma once

// Runs the kernel test peer as a real child process with pipes to its stdin
// and stdout, so a test can wait for its report, let it go, kill it and read
// its exit code.

#include "tests/support/files/TempFolder.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class Peer {
public:
    explicit Peer(const std::vector<std::string>& arguments);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // The next line the peer wrote, without its line break; empty at its end.
    std::string ReadLine();
    // Closes the peer's stdin, which ends its "hold" commands.
    void Release();
    void Kill();
    // Waits for the end; the exit code, or -1 when killed.
    int Wait();
    // True once the peer has ended (then `Wait` returns at once).
    bool HasEnded();
    pid_t Id() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    bool m_reaped = false;
    int m_status = 0;
};

// Makes `folder` the private folder for named objects, set as
// TRAVIK_KERNEL_OBJECTS for this process and its children; its path.
std::string UseObjectFolder(const TempFolder& folder);

} // namespace testsupport
