/*
 * Starts the kernel test peer with posix_spawn and keeps two descriptors: the write end of a pipe
 * to the peer's stdin and the read end of a pipe from its stdout. ReadLine reads that output one
 * byte at a time, and Release closes the stdin end. Kill, Wait, HasEnded and the destructor share
 * m_reaped and m_status, so waitpid succeeds for the child at most once. The destructor kills and
 * reaps a peer that nobody waited for, then closes the descriptors. UseObjectFolder sets the
 * environment that later peers inherit.
 */
#include "tests/platform/kernel/Peer.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// The peer gets this process's environment, including TRAVIK_KERNEL_OBJECTS when UseObjectFolder
// set it first.
extern char** environ;

namespace testsupport {

Peer::Peer(const std::vector<std::string>& arguments)
{
    int toPeer[2];
    int fromPeer[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the child. The dup2 copies made for stdin and
    // stdout do not carry the flag, so the child keeps them.
    if (pipe2(toPeer, O_CLOEXEC) != 0 || pipe2(fromPeer, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toPeer[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromPeer[1], STDOUT_FILENO);
    std::vector<char*> argv;
    std::string program = KERNEL_PEER_PATH;
    argv.push_back(program.data());
    // posix_spawn takes mutable char pointers, so the arguments are copied and must live until the
    // spawn call returns.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int error = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the child's ends here lets the peer see end of input once m_input closes, and lets
    // ReadLine see end of output once the peer exits.
    close(toPeer[0]);
    close(fromPeer[1]);
    m_input = toPeer[1];
    m_output = fromPeer[0];
    if (error != 0)
        throw std::runtime_error("posix_spawn");
}

Peer::~Peer()
{
    if (!m_reaped) {
        Kill();
        Wait();
    }
    if (m_input >= 0)
        close(m_input);
    close(m_output);
}

std::string Peer::ReadLine()
{
    std::string line;
    char ch = 0;
    // Reading single bytes consumes nothing past the newline. End of input or a read error returns
    // whatever was gathered, which is empty at the end.
    while (read(m_output, &ch, 1) == 1 && ch != '\n')
        line += ch;
    return line;
}

void Peer::Release()
{
    if (m_input >= 0)
        close(m_input);
    m_input = -1;
}

void Peer::Kill()
{
    // Once the child is reaped, its pid may belong to another process, so no signal is sent.
    if (!m_reaped)
        kill(m_pid, SIGKILL);
}

int Peer::Wait()
{
    if (!m_reaped) {
        // -2 marks a failed waitpid, which is kept apart from -1, the result for a killed peer.
        if (waitpid(m_pid, &m_status, 0) != m_pid)
            return -2;
        m_reaped = true;
    }
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

bool Peer::HasEnded()
{
    // WNOHANG only polls. A still-running peer leaves m_reaped false.
    if (!m_reaped && waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_reaped = true;
    return m_reaped;
}

std::string UseObjectFolder(const TempFolder& folder)
{
    // The last argument 1 replaces any value set by an earlier test.
    setenv("TRAVIK_KERNEL_OBJECTS", folder.Root().c_str(), 1);
    return folder.Root();
}

} // namespace testsupport
