/*
 * Tests CFileMapping, which creates a named shared block and copies given bytes into it. SetUp
 * points the platform's kernel-object folder at a private temporary folder through an environment
 * variable. Another handle sees the bytes and size while the object lives, the name disappears
 * once it is destroyed, an existing smaller block receives only the bytes that fit, and a second
 * Create on one object fails.
 */
#include "net/helpers/FileMapping.h"

#include "platform/kernel/FileMapping.h"
#include "platform/kernel/KernelObject.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class FileMappingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The objects' folder must be the user's own and closed to others.
        setenv("TRAVIK_KERNEL_OBJECTS", m_folder.Root().c_str(), 1);
    }
    void TearDown() override { unsetenv("TRAVIK_KERNEL_OBJECTS"); }

    testsupport::TempFolder m_folder;
};

TEST_F(FileMappingTest, CreatedBlockIsSeenByOthersWhileTheObjectLives)
{
    const char text[64] = "1";
    {
        CFileMapping mapping;
        ASSERT_TRUE(mapping.Create("kelvo3", text, sizeof text));
        HANDLE other = OpenFileMapping(FILE_MAP_READ, FALSE, "kelvo3");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(platform::FileMappingSize(other), 64u);
        auto* view = static_cast<const char*>(MapViewOfFile(other, FILE_MAP_READ, 0, 0, 0));
        ASSERT_NE(view, nullptr);
        EXPECT_STREQ(view, "1");
        UnmapViewOfFile(view);
        CloseHandle(other);
    }
    // Leaving the scope destroyed mapping, the last holder of the name, so the name no longer
    // opens.
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, "kelvo3"), nullptr);
}

TEST_F(FileMappingTest, ExistingSmallerBlockReceivesOnlyWhatFits)
{
    HANDLE small = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "small");
    ASSERT_NE(small, nullptr);
    std::string data(4096, 'x');
    CFileMapping mapping;
    ASSERT_TRUE(mapping.Create("small", data.data(), static_cast<DWORD>(data.size())));
    // The existing block holds 8 bytes, so only the first 8 of the 4096 are compared.
    EXPECT_EQ(std::memcmp(mapping.m_pView, data.data(), 8), 0);
    CloseHandle(small);
}

TEST_F(FileMappingTest, ASecondCreateOnOneObjectFails)
{
    CFileMapping mapping;
    ASSERT_TRUE(mapping.Create("once", "a", 2));
    EXPECT_FALSE(mapping.Create("once", "b", 2));
}

} // namespace
