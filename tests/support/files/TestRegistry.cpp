/*
 * For its lifetime, TestRegistry points the registry at a folder inside its own TempFolder through
 * TRAVIK_REGISTRY_DIR.
 */
#include "tests/support/files/TestRegistry.h"

#include "platform/files/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

TestRegistry::TestRegistry()
{
    setenv("TRAVIK_REGISTRY_DIR", m_folder.Native("registry").c_str(), 1);
}

TestRegistry::~TestRegistry()
{
    unsetenv("TRAVIK_REGISTRY_DIR");
}

void TestRegistry::WriteString(HKEY root, const char* keyPath, const char* name, const std::string& text)
{
    HKEY key = nullptr;
    // If creating the key fails, the ASSERT returns early and there is no key to close.
    ASSERT_EQ(RegCreateKeyEx(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // The size counts the terminating null of the REG_SZ string.
    EXPECT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1)),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

} // namespace testsupport
