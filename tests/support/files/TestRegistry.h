#pragma once

// A registry of one test's own: the platform's registry store points at a
// fresh folder while the object lives (TRAVIK_REGISTRY_DIR), and values are
// written as an installer would write them.

#include "platform/base/WinTypes.h"
#include "tests/support/files/TempFolder.h"

#include <string>

namespace testsupport {

class TestRegistry {
public:
    TestRegistry();
    ~TestRegistry();
    TestRegistry(const TestRegistry&) = delete;
    TestRegistry& operator=(const TestRegistry&) = delete;

    // A REG_SZ value with its terminating 0; creates the key. A failure
    // fails the calling test.
    static void WriteString(HKEY root, const char* keyPath, const char* name, const std::string& text);

private:
    TempFolder m_folder;
};

} // namespace testsupport
