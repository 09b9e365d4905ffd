/*
 * Checks FileApi's Win32-style file calls against real files in a temporary folder, using POSIX
 * calls to set up modes, links and times and to inspect the results. The fixture turns
 * folder-relative names into system paths through Path, while setup and on-disk checks use native
 * paths, so each test also crosses the path mapping. Some tests mark files as in use with
 * SetFileInUseForTesting, and TearDown clears those marks after each test. Error cases read or
 * reset the thread's last error right around the call they check.
 */
#include "platform/files/FileApi.h"

#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempFolder;

// Returns only the permission and special bits (07777) of a native path; a failing stat is
// reported as a test failure and leaves the mode zero.
mode_t ModeOf(const std::string& native)
{
    struct stat status {};
    EXPECT_EQ(::stat(native.c_str(), &status), 0);
    return status.st_mode & 07777;
}

class FileApiTest : public testing::Test {
protected:
    // Clears the in-use marks so they do not reach later tests.
    void TearDown() override { platform::ClearFilesInUseForTesting(); }
    // Converts a name relative to the temporary folder to its system form, keeps the string in
    // m_paths and returns its character pointer.
    const char* Path(const char* relative)
    {
        m_paths.push_back(m_folder.System(relative));
        return m_paths.back().c_str();
    }
    TempFolder m_folder;
    std::vector<std::string> m_paths;
};

TEST_F(FileApiTest, GetFileAttributesReportsKindAndReadOnly)
{
    m_folder.WriteFile("file.txt", "x");
    m_folder.WriteFile("sub/inner.txt", "x");
    ::symlink(m_folder.Native("sub").c_str(), m_folder.Native("link").c_str());
    ::symlink(m_folder.Native("gone").c_str(), m_folder.Native("dangling").c_str());
    ::chmod(m_folder.Native("sub/inner.txt").c_str(), 0444);
    // Each case names a path and the exact attribute mask it must give. A plain file reports
    // FILE_ATTRIBUTE_NORMAL and a 0444 file only READONLY, even when reached with forward slashes.
    // A link is a reparse point that adds DIRECTORY only when its target is a folder. FILE.TXT
    // misses file.txt because names are matched with their case.
    struct Case {
        const char* name;
        const char* path;
        DWORD expected;
    } cases[] = {
        { "plain file", "file.txt", FILE_ATTRIBUTE_NORMAL },
        { "folder", "sub", FILE_ATTRIBUTE_DIRECTORY },
        { "read-only file, forward slashes", "sub/inner.txt", FILE_ATTRIBUTE_READONLY },
        { "link to a folder", "link", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY },
        { "dangling link", "dangling", FILE_ATTRIBUTE_REPARSE_POINT },
        { "missing", "missing.txt", INVALID_FILE_ATTRIBUTES },
        { "names keep their case", "FILE.TXT", INVALID_FILE_ATTRIBUTES },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetFileAttributes(Path(c.path)), c.expected);
        // PathFileExists must agree with the attributes: it is true exactly when they are not
        // INVALID_FILE_ATTRIBUTES.
        EXPECT_EQ(PathFileExists(Path(c.path)), c.expected != INVALID_FILE_ATTRIBUTES);
    }
    // A missing parent folder and a missing final name give different errors; the backslash here
    // acts as a separator.
    GetFileAttributes(Path("nofolder\\x.txt"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    GetFileAttributes(Path("missing.txt"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileApiTest, SetFileAttributesMapsReadOnlyToTheWriteBits)
{
    m_folder.WriteFile("a.exe", "x");
    ::chmod(m_folder.Native("a.exe").c_str(), 0755);
    // READONLY clears every write bit, so 0755 becomes 0555, and adding HIDDEN leaves the mode
    // otherwise as it was.
    EXPECT_TRUE(SetFileAttributes(Path("a.exe"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(ModeOf(m_folder.Native("a.exe")), 0555u);
    // NORMAL gives write back to the owner only: 0555 plus 0200 is 0755, not 0777.
    EXPECT_TRUE(SetFileAttributes(Path("a.exe"), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(ModeOf(m_folder.Native("a.exe")), 0755u);
    EXPECT_FALSE(SetFileAttributes(Path("missing"), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(FileApiTest, GetFileAttributesExGivesSizeAndModificationTime)
{
    m_folder.WriteFile("a.bin", std::string(1000, 'x'));
    // Access time comes first and modification time second, as utimensat takes them. The half
    // second checks that sub-second precision survives: 1'700'000'000 s plus 500'000'000 ns is
    // 1'700'000'000'500'000 µs.
    timespec times[2] = { { 1'700'000'000, 0 }, { 1'700'000'000, 500'000'000 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, m_folder.Native("a.bin").c_str(), times, 0), 0);
    WIN32_FILE_ATTRIBUTE_DATA data {};
    ASSERT_TRUE(GetFileAttributesEx(Path("a.bin"), GetFileExInfoStandard, &data));
    // A size of 1000 fits in the low 32 bits, so the high part stays 0.
    EXPECT_EQ(data.nFileSizeLow, 1000u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(platform::FileTimeToUnixMicros(data.ftLastWriteTime), 1'700'000'000'500'000);
    EXPECT_FALSE(GetFileAttributesEx(Path("missing"), GetFileExInfoStandard, &data));
}

TEST_F(FileApiTest, DeleteFileRefusesFoldersAndFilesInUse)
{
    m_folder.WriteFile("a.txt", "x");
    m_folder.WriteFile("held.dll", "x");
    m_folder.WriteFile("sub/b.txt", "x");
    platform::SetFileInUseForTesting(Path("held.dll"), true);
    // Cases run in order on shared files: "missing" targets a.txt again after the first case has
    // deleted it.
    struct Case {
        const char* name;
        const char* path;
        BOOL result;
        DWORD error;
    } cases[] = {
        { "file", "a.txt", TRUE, 0 },
        { "missing", "a.txt", FALSE, ERROR_FILE_NOT_FOUND },
        { "folder", "sub", FALSE, ERROR_ACCESS_DENIED },
        { "in use", "held.dll", FALSE, ERROR_SHARING_VIOLATION },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting first shows that a success leaves the last error at 0 rather than keeping an
        // earlier value.
        SetLastError(0);
        EXPECT_EQ(DeleteFile(Path(c.path)), c.result);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The refused delete left the in-use file in place.
    EXPECT_TRUE(m_folder.Exists("held.dll"));
}

TEST_F(FileApiTest, CopyFileOverwritesOrRefuses)
{
    m_folder.WriteFile("new.exe", "new");
    m_folder.WriteFile("old.exe", "old");
    ::chmod(m_folder.Native("new.exe").c_str(), 0644);
    ::chmod(m_folder.Native("old.exe").c_str(), 0755);
    SetLastError(0);
    // TRUE means the copy fails if the target exists; the target keeps its contents.
    EXPECT_FALSE(CopyFile(Path("new.exe"), Path("old.exe"), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(m_folder.ReadFile("old.exe"), "old");

    // Records the target's inode to show that overwriting puts a new file under the name instead
    // of rewriting the old one.
    ino_t before = 0;
    struct stat status {};
    ::stat(m_folder.Native("old.exe").c_str(), &status);
    before = status.st_ino;
    EXPECT_TRUE(CopyFile(Path("new.exe"), Path("old.exe"), FALSE));
    EXPECT_EQ(m_folder.ReadFile("old.exe"), "new");
    // A new file took the name (a running program keeps its old one) and the
    // execute bits stayed.
    ::stat(m_folder.Native("old.exe").c_str(), &status);
    EXPECT_NE(status.st_ino, before);
    // 0755 is the target's earlier mode, not the source's 0644.
    EXPECT_EQ(status.st_mode & 07777, 0755u);

    EXPECT_TRUE(CopyFile(Path("new.exe"), Path("fresh.exe"), TRUE));
    EXPECT_EQ(m_folder.ReadFile("fresh.exe"), "new");
    EXPECT_FALSE(CopyFile(Path("missing"), Path("x"), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing folder in the target path gives PATH_NOT_FOUND, unlike the missing source above,
    // which gives FILE_NOT_FOUND.
    EXPECT_FALSE(CopyFile(Path("new.exe"), Path("nofolder\\x"), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileApiTest, CopyFileKeepsTheModificationTime)
{
    m_folder.WriteFile("a", "x");
    timespec times[2] = { { 1'600'000'000, 0 }, { 1'600'000'000, 0 } };
    ::utimensat(AT_FDCWD, m_folder.Native("a").c_str(), times, 0);
    ASSERT_TRUE(CopyFile(Path("a"), Path("b"), FALSE));
    struct stat status {};
    ::stat(m_folder.Native("b").c_str(), &status);
    // Only whole seconds are compared; both times were set to 1'600'000'000 s.
    EXPECT_EQ(status.st_mtim.tv_sec, 1'600'000'000);
}

TEST_F(FileApiTest, InUseTargetRefusesCopyButItCanBeRenamed)
{
    m_folder.WriteFile("Travik.exe", "running");
    m_folder.WriteFile("staged.exe", "new");
    platform::SetFileInUseForTesting(Path("Travik.exe"), true);
    // Overwriting the marked file is refused, yet renaming it away frees its name for the copy.
    EXPECT_FALSE(CopyFile(Path("staged.exe"), Path("Travik.exe"), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(MoveFile(Path("Travik.exe"), Path("Travik.exe.del")));
    EXPECT_TRUE(CopyFile(Path("staged.exe"), Path("Travik.exe"), FALSE));
    EXPECT_EQ(m_folder.ReadFile("Travik.exe"), "new");
    // The mark moved with the file.
    EXPECT_FALSE(DeleteFile(Path("Travik.exe.del")));
}

TEST_F(FileApiTest, MoveFileFailsOnAnExistingTarget)
{
    m_folder.WriteFile("a", "a");
    m_folder.WriteFile("b", "b");
    m_folder.WriteFile("dir/x", "x");
    SetLastError(0);
    EXPECT_FALSE(MoveFile(Path("a"), Path("b")));
    // MoveFile reports ERROR_ALREADY_EXISTS here, where CopyFile with TRUE reported
    // ERROR_FILE_EXISTS, and the target is left untouched.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(m_folder.ReadFile("b"), "b");
    EXPECT_TRUE(MoveFile(Path("a"), Path("c")));
    EXPECT_FALSE(m_folder.Exists("a"));
    // Folders move too, together with their contents.
    EXPECT_TRUE(MoveFile(Path("dir"), Path("dir2")));
    EXPECT_EQ(m_folder.ReadFile("dir2/x"), "x");
}

TEST_F(FileApiTest, MoveFileExReplacesWhenAsked)
{
    m_folder.WriteFile("t.down", "new");
    m_folder.WriteFile("t", "old");
    m_folder.WriteFile("dir/x", "x");
    // Without MOVEFILE_REPLACE_EXISTING an existing target is kept.
    EXPECT_FALSE(MoveFileEx(Path("t.down"), Path("t"), 0));
    EXPECT_TRUE(MoveFileEx(Path("t.down"), Path("t"), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(m_folder.ReadFile("t"), "new");
    EXPECT_FALSE(m_folder.Exists("t.down"));
    // Even with the replace flag, a file does not replace a folder target.
    EXPECT_FALSE(MoveFileEx(Path("t"), Path("dir"), MOVEFILE_REPLACE_EXISTING));
    // A flag value outside those the call accepts fails with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(MoveFileEx(Path("t"), Path("u"), 0x4));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FileApiTest, CreateAndRemoveDirectory)
{
    EXPECT_TRUE(CreateDirectory(Path("d"), nullptr));
    SetLastError(0);
    EXPECT_FALSE(CreateDirectory(Path("d"), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The parent x is missing, so nothing is created and PATH_NOT_FOUND is set.
    EXPECT_FALSE(CreateDirectory(Path("x\\y"), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    m_folder.WriteFile("d/f", "x");
    EXPECT_FALSE(RemoveDirectory(Path("d")));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    // Backslash and forward slash name the same file.
    EXPECT_TRUE(DeleteFile(Path("d\\f")));
    EXPECT_TRUE(RemoveDirectory(Path("d")));
}

TEST_F(FileApiTest, MakeSureDirectoryPathExistsCreatesUpToTheLastSeparator)
{
    // Each case gives a path, the folder it must create and, where there is one, the final name
    // that must not be created. A trailing separator means the whole path is folders, and doubled
    // separators create no empty-named level.
    struct Case {
        const char* name;
        const char* path;
        const char* folder;
        const char* notCreated;
    } cases[] = {
        { "file name after the last separator", "a\\b\\c.txt", "a/b", "a/b/c.txt" },
        { "trailing separator", "p\\q\\", "p/q", nullptr },
        { "mixed separators", "m/n\\o", "m/n", "m/n/o" },
        { "doubled separators", "s\\\\t\\f", "s/t", "s/t/f" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(MakeSureDirectoryPathExists(Path(c.path)));
        EXPECT_EQ(GetFileAttributes(Path(c.folder)), FILE_ATTRIBUTE_DIRECTORY);
        if (c.notCreated) {
            EXPECT_FALSE(m_folder.Exists(c.notCreated));
        }
    }
    m_folder.WriteFile("file", "x");
    // A component that is a file stops the creation, and the call fails.
    EXPECT_FALSE(MakeSureDirectoryPathExists(Path("file\\sub\\x")));
}

TEST_F(FileApiTest, CurrentDirectoryIsASystemPath)
{
    // Saves the working folder so the change below can be undone.
    char saved[4096];
    ASSERT_GT(GetCurrentDirectory(sizeof saved, saved), 0u);
    ASSERT_TRUE(MakeSureDirectoryPathExists(Path("中文\\")));
    ASSERT_TRUE(SetCurrentDirectory(Path("中文")));
    char buffer[4096];
    DWORD length = GetCurrentDirectory(sizeof buffer, buffer);
    // The expected form is the native path in GBK, with every slash turned into a backslash.
    std::string expected = platform::Utf8ToGbk(m_folder.Native("中文"));
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(std::string(buffer, length), expected);
    // When the buffer is too small, the call returns the size needed including the terminator, one
    // more than the length returned before.
    EXPECT_EQ(GetCurrentDirectory(3, buffer), length + 1);
    // Relative paths follow the current folder.
    EXPECT_TRUE(CreateDirectory("rel", nullptr));
    EXPECT_TRUE(m_folder.Exists("中文/rel"));
    // Restores the saved folder for the tests that follow.
    EXPECT_TRUE(SetCurrentDirectory(saved));
}

} // namespace
