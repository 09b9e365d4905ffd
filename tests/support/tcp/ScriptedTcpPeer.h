#pragma once

// A TCP peer on loopback that plays one scripted connection: for each step
// it reads that many bytes, then sends the canned answer. It waits at most
// five seconds for the connection and for the client to close.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class ScriptedTcpPeer {
public:
    struct Step {
        std::size_t read;
        std::string answer;
    };

    explicit ScriptedTcpPeer(std::vector<Step> steps);
    ~ScriptedTcpPeer();
    ScriptedTcpPeer(const ScriptedTcpPeer&) = delete;
    ScriptedTcpPeer& operator=(const ScriptedTcpPeer&) = delete;

    std::uint16_t Port() const { return m_port; }
    // Every byte the peer read so far.
    std::string Received();

private:
    void Play(const std::vector<Step>& steps);

    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::mutex m_mutex;
    std::string m_received;
    std::thread m_thread;
};

} // namespace testsupport
