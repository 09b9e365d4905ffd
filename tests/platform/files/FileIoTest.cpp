/*
 * Tests FileIo's handle-based calls on files in a temporary folder: CreateFile with its
 * dispositions and sharing, reading, writing, seeking, cutting, file times and DOS date
 * conversion. Tests open handles with CreateFile and release them with CloseHandle, since an open
 * writer that shares no writing keeps later such writers out. A file marked with
 * SetFileInUseForTesting refuses to be recreated; with no fixture here, the test that sets the
 * mark clears it itself. Some checks use raw descriptors or /proc/self/fd to see what a handle
 * does underneath.
 */
#include "platform/files/FileIo.h"

#include "platform/base/Clock.h"
#include "platform/base/LastError.h"
#include "platform/files/FileApi.h"
#include "platform/kernel/KernelObject.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempFolder;

TEST(FileIo, CreateAlwaysReplacesTheFileInsteadOfTruncatingIt)
{
    TempFolder folder;
    folder.WriteFile("lib.dll", "old library");
    // A loaded library keeps reading its own file.
    int loaded = ::open(folder.Native("lib.dll").c_str(), O_RDONLY | O_CLOEXEC);
    // CREATE_ALWAYS on an existing file puts a new file in its place, so the descriptor opened
    // above still reads the 11 bytes of "old library".
    HANDLE file = CreateFile(folder.System("lib.dll").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Replacing an existing file still succeeds but sets ERROR_ALREADY_EXISTS.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "new", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(folder.ReadFile("lib.dll"), "new");
    char old[32] = {};
    EXPECT_EQ(::pread(loaded, old, sizeof old, 0), 11);
    EXPECT_STREQ(old, "old library");
    ::close(loaded);
    // The descriptor is gone with the handle.
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FileIo, ReadOnlyAttributeAndMissingFolders)
{
    TempFolder folder;
    // The READONLY attribute does not stop writes through the handle that created the file; it
    // shows up only in the attributes afterwards.
    HANDLE file = CreateFile(folder.System("ro.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteFile(file, "x", 1, nullptr, nullptr));
    CloseHandle(file);
    EXPECT_EQ(GetFileAttributes(folder.System("ro.txt").c_str()), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(CreateFile(folder.System("none\\a").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(CreateFile(folder.System("missing").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // 1 is not a disposition the call accepts, so it fails with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(CreateFile(folder.System("x").c_str(), GENERIC_READ, 0, nullptr, 1, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(FileIo, PartialFileResumesAndCuts)
{
    TempFolder folder;
    folder.WriteFile("t.down", "0123456789");
    std::string path = folder.System("t.down");
    // OPEN_ALWAYS keeps the existing 10 bytes so writing can resume.
    HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), 10u);
    // Appends at the end, so the file is now "0123456789ab", 12 bytes.
    ASSERT_TRUE(WriteFile(file, "ab", 2, nullptr, nullptr));
    EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    // Cuts at the pointer, leaving "0123".
    ASSERT_TRUE(SetEndOfFile(file));
    LONG high = -1; // with the high part, -1 is one byte back
    // The 64-bit move is -1 from position 4, so the pointer lands on 3 and the returned high part
    // is 0.
    EXPECT_EQ(SetFilePointer(file, -1, &high, FILE_CURRENT), 3u);
    EXPECT_EQ(high, 0);
    CloseHandle(file);
    EXPECT_EQ(folder.ReadFile("t.down"), "0123");

    file = CreateFile(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char buffer[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "0123");
    // A second read at the end succeeds with zero bytes, which signals the end of the file.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u);
    CloseHandle(file);

    file = CreateFile(folder.System("new.down").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Creating a new file under OPEN_ALWAYS leaves the last error at ERROR_SUCCESS.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(file);
}

TEST(FileIo, WriterThatSharesNoWritingKeepsOtherSuchWritersOut)
{
    TempFolder folder;
    folder.WriteFile("t.down", "x");
    std::string path = folder.System("t.down");
    HANDLE holder = CreateFile(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // Each case opens the held file once more, and any refusal must carry ERROR_SHARING_VIOLATION.
    // A writer that shares no writing is refused even with OPEN_EXISTING and read access added. A
    // writer that shares writing, a reader, and CREATE_ALWAYS, which puts a new file in the held
    // one's place, all open.
    struct Case {
        const char* name;
        DWORD access;
        DWORD share;
        DWORD disposition;
        bool opens;
    } const cases[] = {
        { "a second writer that shares no writing", GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, false },
        { "a second writer of an existing file", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, false },
        { "a writer that shares writing", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, true },
        { "a reader", GENERIC_READ, 0, OPEN_EXISTING, true },
        { "a new file in its place", GENERIC_WRITE, 0, CREATE_ALWAYS, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        HANDLE file = CreateFile(path.c_str(), c.access, c.share, nullptr, c.disposition, 0, nullptr);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
        if (file == INVALID_HANDLE_VALUE)
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        else
            CloseHandle(file);
    }
    CloseHandle(holder);
    // Once the holder is closed, the same writer that shares no writing opens.
    HANDLE after = CreateFile(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    EXPECT_NE(after, INVALID_HANDLE_VALUE);
    CloseHandle(after);
}

TEST(FileIo, FileTimesRoundTrip)
{
    TempFolder folder;
    folder.WriteFile("a", "x");
    HANDLE file = CreateFile(folder.System("a").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Times are in Unix microseconds; the quarter second in 1'500'000'000'250'000 shows that
    // sub-second precision round-trips.
    FILETIME modified = platform::UnixMicrosToFileTime(1'500'000'000'250'000);
    FILETIME accessed = platform::UnixMicrosToFileTime(1'400'000'000'000'000);
    // The arguments are creation, last access and last write time, in that order.
    ASSERT_TRUE(SetFileTime(file, &modified, &accessed, &modified));
    FILETIME readModified {};
    FILETIME readAccessed {};
    ASSERT_TRUE(GetFileTime(file, nullptr, &readAccessed, &readModified));
    EXPECT_EQ(platform::FileTimeToUnixMicros(readModified), 1'500'000'000'250'000);
    EXPECT_EQ(platform::FileTimeToUnixMicros(readAccessed), 1'400'000'000'000'000);
    // A null time stays.
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &accessed));
    ASSERT_TRUE(GetFileTime(file, nullptr, &readAccessed, &readModified));
    EXPECT_EQ(platform::FileTimeToUnixMicros(readAccessed), 1'400'000'000'000'000);
    CloseHandle(file);
}

TEST(FileIo, DosDateTimeToFileTime)
{
    // A DOS date packs the years since 1980 from bit 9, the month in bits 5 to 8 and the day in
    // bits 0 to 4. A DOS time packs hours from bit 11, minutes from bit 5 and seconds halved in
    // bits 0 to 4. So 34, 3, 4 is 2014-03-04 and 12, 34, 28 is 12:34:56, which is 1'393'936'496 s
    // after the Unix epoch. Month 13 and day 0 are refused.
    struct Case {
        const char* name;
        WORD date;
        WORD time;
        BOOL ok;
        std::int64_t unixSeconds;
    } cases[] = {
        { "2014-03-04 12:34:56", static_cast<WORD>((34 << 9) | (3 << 5) | 4), static_cast<WORD>((12 << 11) | (34 << 5) | 28), TRUE, 1'393'936'496 },
        { "1980-01-01 00:00:00", static_cast<WORD>((0 << 9) | (1 << 5) | 1), 0, TRUE, 315'532'800 },
        { "month 13", static_cast<WORD>((34 << 9) | (13 << 5) | 4), 0, FALSE, 0 },
        { "day 0", static_cast<WORD>((34 << 9) | (3 << 5) | 0), 0, FALSE, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FILETIME time {};
        EXPECT_EQ(DosDateTimeToFileTime(c.date, c.time, &time), c.ok);
        if (c.ok) {
            // The result is a FILETIME, compared here in microseconds.
            EXPECT_EQ(platform::FileTimeToUnixMicros(time), c.unixSeconds * 1'000'000);
        }
    }
}

TEST(FileIo, InUseFileCannotBeRecreated)
{
    TempFolder folder;
    folder.WriteFile("Travik.exe", "running");
    platform::SetFileInUseForTesting(folder.System("Travik.exe").c_str(), true);
    EXPECT_EQ(CreateFile(folder.System("Travik.exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // Clears the mark here, as this test has no fixture TearDown.
    platform::ClearFilesInUseForTesting();
    EXPECT_EQ(folder.ReadFile("Travik.exe"), "running");
}

TEST(FileIo, DescriptorsAreCloseOnExec)
{
    TempFolder folder;
    folder.WriteFile("a", "x");
    HANDLE file = CreateFile(folder.System("a").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    int found = 0;
    // Scans the process's open descriptors for those linked to the file: exactly one must belong
    // to the handle, and it must carry FD_CLOEXEC.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) != folder.Native("a"))
            continue;
        ++found;
        EXPECT_TRUE(::fcntl(std::stoi(entry.path().filename().string()), F_GETFD) & FD_CLOEXEC);
    }
    EXPECT_EQ(found, 1);
    CloseHandle(file);
}

} // namespace
