#pragma once

// Shared pieces of the network tests: a scratch folder, a resolver that
// knows only the names a test gives it (so no test asks the system about a
// name), and reading a whole file.

#include "net/download/HostResolver.h"
#include "platform/base/CString.h"
#include "tests/support/files/TempFolder.h"

#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace testsupport {

class ScratchFolder {
public:
    ScratchFolder();

    const std::filesystem::path& Path() const { return m_path; }
    // The system path of a file in the folder.
    CString File(const std::string& name) const;

private:
    TempFolder m_folder;
    std::filesystem::path m_path;
};

// Names resolve only as listed; everything else is unknown.
class FakeResolver final : public net::HostResolver {
public:
    FakeResolver();
    ~FakeResolver() override;
    void Add(const std::string& name, std::uint32_t networkOrderAddress);
    std::optional<std::uint32_t> Lookup(const std::string& name) const override;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::uint32_t> m_names;
};

std::string ReadFile(const CString& path);
void WriteFile(const CString& path, const std::string& bytes);
// A partial file as an earlier download left it: its bytes, stamped with the
// Last-Modified of the file they came from.
void WritePartialFile(const CString& path, const std::string& bytes, std::time_t lastModified);
// A body of `size` bytes that differs at every offset of a few KiB.
std::string PatternBody(std::size_t size);
std::uint32_t Loopback();
// 127.0.0.1 as the four bytes of an IPv4 address, and a port as the two
// bytes of a SOCKS request (network order).
inline const std::string kLoopbackBytes = std::string("\x7f\x00\x00\x01", 4);
std::string PortBytes(std::uint16_t port);

} // namespace testsupport
