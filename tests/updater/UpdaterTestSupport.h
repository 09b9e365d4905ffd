#pragma once

// Shared pieces of the updater's tests: module contents by rule, a private
// folder for named kernel objects, and module folders with old versions and
// update folders with new ones.

#include "tests/support/files/TempFolder.h"
#include "updater/ModuleTable.h"

#include <string>

namespace testsupport {

// The content of a module's version: differs per module and per version in
// its length and its first bytes, so the keyed digests of two versions
// always differ.
std::string ModuleContent(const ModuleRow& row, int version, std::size_t size = 2048);

// Sets TRAVIK_KERNEL_OBJECTS to a fresh private folder while it lives.
class PrivateKernelObjects {
public:
    PrivateKernelObjects();
    ~PrivateKernelObjects();
    PrivateKernelObjects(const PrivateKernelObjects&) = delete;
    PrivateKernelObjects& operator=(const PrivateKernelObjects&) = delete;

    std::string Native() const { return m_folder.Native(); }

private:
    testsupport::TempFolder m_folder;
};

// Writes version `version` of every module of the table into `folder` under
// `relative` ("" for its top), by local name.
void WriteModules(const testsupport::TempFolder& folder, const std::string& relative, int version,
    std::size_t size = 2048);

} // namespace testsupport
