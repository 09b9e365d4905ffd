/*
 * Runs the registry calls against a store kept in files under a temporary folder, which an
 * environment variable selects. The fixture's Write and Read helpers do a whole create‑set‑close
 * or open‑query‑close round trip, so table cases can compare plain text. The tests cover
 * case-insensitive names and path clean-up, size reporting, byte-exact values, access masks and
 * stale handles. They also cover writes from forked processes, refusing to replace a root file
 * that cannot be read, and the store folder's permissions. SetUp must point the variable at this
 * test's folder before any registry call is made.
 */
#include "platform/files/Registry.h"

#include "platform/base/CodePage.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::TempFolder;

class RegistryTest : public testing::Test {
protected:
    // The last argument 1 overwrites any folder left set by an earlier test, so every test starts
    // with its own store.
    void SetUp() override { ::setenv("TRAVIK_REGISTRY_DIR", m_folder.Native("registry").c_str(), 1); }
    // Removing the variable keeps this test's folder from being used by later code outside the
    // fixture.
    void TearDown() override { ::unsetenv("TRAVIK_REGISTRY_DIR"); }

    // Stores exactly text.size() bytes as REG_SZ, with no terminator, and creates missing parent
    // keys along the path. A failing ASSERT here only returns from the helper, not from the
    // calling test.
    static void Write(HKEY root, const char* path, const char* name, const std::string& text)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size())), ERROR_SUCCESS);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }

    // The text up to the first zero byte, or the error code as text.
    static std::string Read(HKEY root, const char* path, const char* name, REGSAM access = KEY_READ)
    {
        HKEY key = nullptr;
        LSTATUS status = RegOpenKeyEx(root, path, 0, access, &key);
        if (status != ERROR_SUCCESS)
            return "error " + std::to_string(status);
        // The buffer is zero-filled, so a value stored without a terminator still ends as a C
        // string. A value that does not fit comes back as an error string instead.
        char buffer[256] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        status = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        // The key is closed before the status is checked, so the handle is released on both the
        // success and the failure path.
        RegCloseKey(key);
        if (status != ERROR_SUCCESS)
            return "error " + std::to_string(status);
        return buffer;
    }

    TempFolder m_folder;
};

TEST_F(RegistryTest, NamesCompareWithoutAsciiCase)
{
    Write(HKEY_CURRENT_USER, "Software\\TravikInfo", "LastTime", "2026-01-01 10:00:00");
    std::string chinese = platform::Utf8ToGbk("工具\\路径"); // trail bytes include "\" and letters
    // Written with "" as the value name. The table reads it back with nullptr, so both names must
    // reach the same default value.
    Write(HKEY_LOCAL_MACHINE, chinese.c_str(), "", "C:\\Games");
    // Leading, doubled and trailing backslashes are dropped from paths, and each root keeps its
    // own keys. Every failure comes back from Read as the status code 2, whether the open or the
    // query failed.
    struct Case {
        const char* name;
        HKEY root;
        std::string path;
        const char* value;
        std::string expected;
    } cases[] = {
        { "as written", HKEY_CURRENT_USER, "Software\\TravikInfo", "LastTime", "2026-01-01 10:00:00" },
        { "other case", HKEY_CURRENT_USER, "SOFTWARE\\travikinfo", "lasttime", "2026-01-01 10:00:00" },
        { "empty names skipped", HKEY_CURRENT_USER, "\\Software\\\\TravikInfo\\", "LastTime", "2026-01-01 10:00:00" },
        { "other root", HKEY_USERS, "Software\\TravikInfo", "LastTime", "error 2" },
        { "missing value", HKEY_CURRENT_USER, "Software\\TravikInfo", "Other", "error 2" },
        { "missing key", HKEY_CURRENT_USER, "Software\\Nothing", "LastTime", "error 2" },
        { "double-byte path, default value", HKEY_LOCAL_MACHINE, chinese, nullptr, "C:\\Games" },
        { "parent created", HKEY_LOCAL_MACHINE, platform::Utf8ToGbk("工具"), "", "error 2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.root, c.path.c_str(), c.value), c.expected);
    }
}

TEST_F(RegistryTest, QueryGivesSizesAndRefusesSmallBuffers)
{
    Write(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Travik", "abc");
    HKEY key = nullptr;
    // KEY_WOW64_64KEY is accepted alongside KEY_READ and changes nothing here.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_READ | KEY_WOW64_64KEY, &key), ERROR_SUCCESS);
    DWORD size = 0;
    DWORD type = 0;
    // With a null data pointer the query reports only the type and the size. The lowercase name
    // still finds "Travik".
    ASSERT_EQ(RegQueryValueEx(key, "travik", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 4u); // stored without a terminator, read with one
    char small[3] = { 'x', 'x', 'x' };
    size = sizeof small;
    // A 3-byte buffer is one short of the 4 bytes needed. The call fails, sets size to 4, and
    // leaves the buffer untouched, as the next checks show.
    EXPECT_EQ(RegQueryValueEx(key, "Travik", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(small[0], 'x');
    // The buffer is filled with 'x', so STREQ only passes if the query itself writes the
    // terminator into the fourth byte.
    std::vector<char> exact(size, 'x');
    EXPECT_EQ(RegQueryValueEx(key, "Travik", nullptr, nullptr, reinterpret_cast<BYTE*>(exact.data()), &size), ERROR_SUCCESS);
    EXPECT_STREQ(exact.data(), "abc");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ValuesKeepEveryByteAndType)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    // Passing the length keeps all 15 bytes, including CR, LF and the embedded zero byte.
    std::string awkward("a=b[c]%;\r\n\0 x ", 15);
    // The name mixes '=', '%', brackets, ';', a space and a double-byte character, and it must
    // still round-trip.
    std::string name = "n=%[]; " + platform::Utf8ToGbk("名");
    ASSERT_EQ(RegSetValueEx(key, name.c_str(), 0, 3, reinterpret_cast<const BYTE*>(awkward.data()), static_cast<DWORD>(awkward.size())), ERROR_SUCCESS);
    DWORD number = 0x12345678;
    ASSERT_EQ(RegSetValueEx(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number), ERROR_SUCCESS);
    char buffer[64];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, 3u);
    // The size comes back as exactly 15, so no terminator is added for this type, unlike the
    // REG_SZ case above.
    EXPECT_EQ(std::string(buffer, size), awkward);
    DWORD readBack = 0;
    size = sizeof readBack;
    ASSERT_EQ(RegQueryValueEx(key, "number", nullptr, &type, reinterpret_cast<BYTE*>(&readBack), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(readBack, number);
    // Deleting is case-insensitive too. The second delete then finds nothing and reports
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegDeleteValue(key, "NUMBER"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "Number"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AccessRightsAreHonoured)
{
    Write(HKEY_CURRENT_USER, "Software\\TravikInfo", "LastTime", "x");
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\TravikInfo", 0, KEY_READ, &reader), ERROR_SUCCESS);
    BYTE data[] = { 'y' };
    // A KEY_READ handle refuses setting values, deleting values and creating subkeys.
    EXPECT_EQ(RegSetValueEx(reader, "LastTime", 0, REG_SZ, data, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(reader, "LastTime"), ERROR_ACCESS_DENIED);
    HKEY created = nullptr;
    EXPECT_EQ(RegCreateKeyEx(reader, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr), ERROR_ACCESS_DENIED);
    RegCloseKey(reader);

    HKEY creator = nullptr;
    DWORD disposition = 0;
    // Creating a key that already exists opens it and says so through the disposition value. A
    // handle holding only KEY_CREATE_SUB_KEY can neither set nor query values.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\TravikInfo", 0, nullptr, 0, KEY_CREATE_SUB_KEY | KEY_WOW64_64KEY, nullptr, &creator, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(RegSetValueEx(creator, "LastTime", 0, REG_SZ, data, 1), ERROR_ACCESS_DENIED);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(creator, "LastTime", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    RegCloseKey(creator);
    // None of the refused calls changed the stored value.
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\TravikInfo", "LastTime"), "x");
}

TEST_F(RegistryTest, StaleHandlesFailHarmlessly)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "K", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    HKEY second = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "K", 0, KEY_READ, &second), ERROR_SUCCESS);
    // Each open hands out a distinct handle, even for the same key.
    EXPECT_NE(key, second);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Closing a handle twice fails, and a closed handle cannot be used for queries.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    // A handle value that was never issued is rejected rather than treated as a key.
    EXPECT_EQ(RegOpenKeyEx(HandleFromValue<HKEY>(0x80000007u), "K", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    // Closing a predefined root handle reports success.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    RegCloseKey(second);
}

TEST_F(RegistryTest, OtherProcessesSeeWritesAndLoseNone)
{
    // Three children write ten distinct names each, giving 30 values that must all be present once
    // every child has exited.
    constexpr int kChildren = 3;
    constexpr int kWrites = 10;
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < kWrites; ++i) {
                std::string name = "v" + std::to_string(c) + "_" + std::to_string(i);
                HKEY key = nullptr;
                if (RegCreateKeyEx(HKEY_CURRENT_USER, "Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS ||
                    RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 1) != ERROR_SUCCESS)
                    ::_exit(1);
                RegCloseKey(key);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        // Each child is waited for, so every write is finished before the reads start.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int c = 0; c < kChildren; ++c) {
        for (int i = 0; i < kWrites; ++i) {
            std::string name = "v" + std::to_string(c) + "_" + std::to_string(i);
            EXPECT_EQ(Read(HKEY_CURRENT_USER, "Shared", name.c_str()), "1") << name;
        }
    }
}

// Makes a root file that is there but does not read, and undoes it.
struct UnreadableRoot {
    const char* name;
    // Tells whether the spoiling still blocks reads when running as root. Cases where it does not
    // are skipped for root.
    bool failsForTheSuperuser;
    void (*spoil)(const std::string& file);
    void (*restore)(const std::string& file);
};

const UnreadableRoot kUnreadableRoots[] = {
    { "a link that loops", true,
        [](const std::string& file) {
            // Moves the real file aside and puts a symbolic link to its own path in its place, so
            // opening that path loops.
            ASSERT_EQ(::rename(file.c_str(), (file + ".saved").c_str()), 0);
            ASSERT_EQ(::symlink(file.c_str(), file.c_str()), 0);
        },
        [](const std::string& file) {
            // Removes the looping link and moves the saved file back under its own name.
            ASSERT_EQ(::unlink(file.c_str()), 0);
            ASSERT_EQ(::rename((file + ".saved").c_str(), file.c_str()), 0);
        } },
    { "no read permission", false, [](const std::string& file) { ASSERT_EQ(::chmod(file.c_str(), 0200), 0); },
        [](const std::string& file) { ASSERT_EQ(::chmod(file.c_str(), 0600), 0); } },
};

TEST_F(RegistryTest, RootThatCannotBeReadIsNeverReplaced)
{
    for (const UnreadableRoot& c : kUnreadableRoots) {
        SCOPED_TRACE(c.name);
        // The superuser reads whatever the permissions say.
        if (!c.failsForTheSuperuser && ::geteuid() == 0)
            continue;
        TempFolder folder;
        ::setenv("TRAVIK_REGISTRY_DIR", folder.Native().c_str(), 1);
        Write(HKEY_CURRENT_USER, "Software\\Box", "kept", "1");
        const std::string file = folder.Native("HKEY_CURRENT_USER.reg");
        const std::string before = folder.ReadFile("HKEY_CURRENT_USER.reg");
        HKEY key = nullptr;
        // The key is opened before spoiling, so writes through an already open handle are checked
        // as well as new opens.
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Box", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        c.spoil(file);

        HKEY other = nullptr;
        // Creating a key, setting a value and deleting a value must all fail, rather than write a
        // fresh root file over the unreadable one.
        EXPECT_NE(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Other", 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &other, nullptr),
            ERROR_SUCCESS);
        const char value[] = "2";
        // sizeof value is 2, because it counts the terminator.
        EXPECT_NE(RegSetValueEx(key, "new", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value), ERROR_SUCCESS);
        EXPECT_NE(RegDeleteValue(key, "kept"), ERROR_SUCCESS);
        RegCloseKey(key);

        c.restore(file);
        // After restoring, the file must match the earlier snapshot byte for byte.
        EXPECT_EQ(folder.ReadFile("HKEY_CURRENT_USER.reg"), before);
    }
    ::setenv("TRAVIK_REGISTRY_DIR", m_folder.Native("registry").c_str(), 1);
}

TEST_F(RegistryTest, StoreFolderIsPrivate)
{
    Write(HKEY_CURRENT_USER, "K", "v", "x");
    struct stat status {};
    ASSERT_EQ(::stat(m_folder.Native("registry").c_str(), &status), 0);
    // Only the owner may read, write or enter the folder, which the write above created along with
    // the root file.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(m_folder.Exists("registry/HKEY_CURRENT_USER.reg"));
}

} // namespace
