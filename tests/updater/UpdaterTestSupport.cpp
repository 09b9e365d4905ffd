/*
 * Builds module contents from a seeded generator and writes them into folders, and points
 * TRAVIK_KERNEL_OBJECTS at a temporary folder for as long as a PrivateKernelObjects lives.
 */
#include "tests/updater/UpdaterTestSupport.h"

#include <cstdlib>
#include <cstring>

namespace testsupport {

std::string ModuleContent(const ModuleRow& row, int version, std::size_t size)
{
    std::string content = std::string(row.baseName) + " version " + std::to_string(version) + "\n";
    // The length grows with the version. With the default size 2048, version 1 gives 2049 bytes
    // and version 2 gives 2050. The resize also cuts a header that is longer than that length.
    const std::size_t length = size + static_cast<std::size_t>(version);
    unsigned seed = static_cast<unsigned>(row.progressMessage * 131 + version * 7919);
    while (content.size() < length) {
        seed = seed * 1103515245u + 12345u;
        content += static_cast<char>(seed >> 16);
    }
    content.resize(length);
    return content;
}

PrivateKernelObjects::PrivateKernelObjects()
{
    setenv("TRAVIK_KERNEL_OBJECTS", m_folder.Native().c_str(), 1);
}

PrivateKernelObjects::~PrivateKernelObjects()
{
    unsetenv("TRAVIK_KERNEL_OBJECTS");
}

void WriteModules(const testsupport::TempFolder& folder, const std::string& relative, int version, std::size_t size)
{
    for (const ModuleRow& row : kModuleTable)
        folder.WriteFile(relative + LocalModuleName(row).str(), ModuleContent(row, version, size));
}

} // namespace testsupport
