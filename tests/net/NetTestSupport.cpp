/*
 * Implements the network test helpers: a scratch folder on top of a temporary folder, a resolver
 * that acts as the host resolver while it lives, whole-file reading and writing, a fixed pattern
 * body, and loopback and port bytes in network order.
 */
#include "tests/net/NetTestSupport.h"

#include "net/download/DownloadFiles.h"

#include <arpa/inet.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testsupport {

ScratchFolder::ScratchFolder()
    : m_path(m_folder.Root())
{
}

CString ScratchFolder::File(const std::string& name) const
{
    return CString((m_path / name).string());
}

FakeResolver::FakeResolver()
{
    net::SetHostResolverForTesting(this);
}

FakeResolver::~FakeResolver()
{
    // Clears the hook to nullptr rather than restoring any earlier resolver, so only one
    // FakeResolver should be alive at a time.
    net::SetHostResolverForTesting(nullptr);
}

void FakeResolver::Add(const std::string& name, std::uint32_t networkOrderAddress)
{
    // Add and Lookup take the same mutex, so names can be added while another thread resolves.
    std::lock_guard guard(m_mutex);
    // Adding a name again replaces its address.
    m_names[name] = networkOrderAddress;
}

std::optional<std::uint32_t> FakeResolver::Lookup(const std::string& name) const
{
    std::lock_guard guard(m_mutex);
    auto found = m_names.find(name);
    if (found == m_names.end())
        return std::nullopt;
    return found->second;
}

std::string ReadFile(const CString& path)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const CString& path, const std::string& bytes)
{
    std::ofstream(path.GetString(), std::ios::binary | std::ios::trunc) << bytes;
}

void WritePartialFile(const CString& path, const std::string& bytes, std::time_t lastModified)
{
    WriteFile(path, bytes);
    // The time is stamped after the bytes are written, since writing sets the modification time to
    // now.
    net::SetDownloadFileModifiedTime(path, lastModified);
}

std::string PatternBody(std::size_t size)
{
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>((i * 131 + i / 4099) & 0xFF);
    return body;
}

std::uint32_t Loopback()
{
    return htonl(INADDR_LOOPBACK);
}

std::string PortBytes(std::uint16_t port)
{
    std::uint16_t network = htons(port);
    // Copies the network-order value as it lies in memory, high byte first.
    return std::string(reinterpret_cast<const char*>(&network), 2);
}

} // namespace testsupport
