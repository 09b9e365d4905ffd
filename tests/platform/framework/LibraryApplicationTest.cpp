// A library's application starts when the library loads and ends, in the
// library's own module state and with its resources still there, when it
// unloads; then the library's resources leave the lookups.

#include "platform/kernel/Module.h"
#include "platform/resources/ModuleRegistry.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(LibraryApplication, StartsOnLoadAndEndsOnUnload)
{
    testsupport::TempFolder folder;
    const std::string endFile = folder.Native("end.txt");
    ::setenv("TEST_LIBRARY_END_FILE", endFile.c_str(), 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HMODULE library = LoadLibrary(TEST_LIBRARY_PATH);
        ASSERT_NE(library, nullptr);
        auto startText = reinterpret_cast<const char* (*)()>(GetProcAddress(library, "TestLibraryStartText"));
        auto moduleState = reinterpret_cast<platform::resources::ModuleState* (*)()>(
            GetProcAddress(library, "TestLibraryModuleState"));
        ASSERT_NE(startText, nullptr);
        EXPECT_STREQ(startText(), "started");
        EXPECT_FALSE(folder.Exists("end.txt") && round == 0) << "nothing ended yet";
        platform::resources::ModuleState* state = moduleState();
        ASSERT_NE(state->table, nullptr);
        FreeLibrary(library);
        EXPECT_EQ(state->table, nullptr) << "the unloaded library's resources are out of the lookups";
    }
    EXPECT_EQ(folder.ReadFile("end.txt"), "ended|1\nended|1\n");
    ::unsetenv("TEST_LIBRARY_END_FILE");
}
