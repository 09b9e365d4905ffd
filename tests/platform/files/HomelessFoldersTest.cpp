// Without a home folder the registry and the desktop live in a folder of
// the shared temporary folder, which another user could have made first.

#include "platform/files/Registry.h"
#include "platform/files/SpecialFolders.h"

#include "platform/base/LastError.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempFolder;

// A process environment without a home: every variable that names the
// registry or the desktop is gone, and the temporary folder is the test's.
class Homeless : public testing::Test {
protected:
    // Saves and unsets each variable in kVariables, then points TMPDIR at the test's folder.
    // TMPDIR is in the list, so its earlier value is saved and restored too.
    void SetUp() override
    {
        for (const char* name : kVariables) {
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
            ::unsetenv(name);
        }
        ::setenv("TMPDIR", m_temporary.Native().c_str(), 1);
    }
    // TMPDIR is unset first, so it stays unset when it had no value before the test; the saved
    // values then come back.
    void TearDown() override
    {
        ::unsetenv("TMPDIR");
        for (const auto& [name, value] : m_saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

    // The per-user folder under the test's temporary folder, named with the effective uid.
    std::string OwnFolder() const { return m_temporary.Native("travik-" + std::to_string(::geteuid())); }

    // Creates Software\Box under HKEY_CURRENT_USER and sets v to "1", whose size of 2 counts the
    // terminator. It returns the first failing status, or the status of the value write.
    static LSTATUS WriteValue()
    {
        HKEY key = nullptr;
        LSTATUS status = RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Box", 0, nullptr, REG_OPTION_NON_VOLATILE,
            KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (status != ERROR_SUCCESS)
            return status;
        const char value[] = "1";
        status = RegSetValueEx(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
        RegCloseKey(key);
        return status;
    }

    static constexpr const char* kVariables[] = { "HOME", "XDG_DATA_HOME", "TRAVIK_REGISTRY_DIR", "TRAVIK_DESKTOP_DIR",
        "XDG_DESKTOP_DIR", "TMPDIR" };
    std::vector<std::pair<std::string, std::string>> m_saved;
    TempFolder m_temporary;
};

TEST_F(Homeless, OwnPrivateFolderHoldsTheRegistryAndTheDesktop)
{
    // The first write creates the folder with mode 0700 and puts the registry file in it; the
    // desktop lookup with TRUE adds the Desktop folder.
    ASSERT_EQ(WriteValue(), ERROR_SUCCESS);
    char desktop[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, TRUE));
    struct stat info {};
    ASSERT_EQ(::stat(OwnFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(m_temporary.Exists("travik-" + std::to_string(::geteuid()) + "/registry/HKEY_CURRENT_USER.reg"));
    EXPECT_TRUE(m_temporary.Exists("travik-" + std::to_string(::geteuid()) + "/Desktop"));
}

TEST_F(Homeless, FolderAnotherUserCouldHaveMadeIsRefused)
{
    struct Case {
        const char* name;
        bool needsTheSuperuser;
        void (*prepare)(const std::string& folder);
    } const cases[] = {
        { "open to everyone", false, [](const std::string& folder) { ASSERT_EQ(::chmod(folder.c_str(), 0777), 0); } },
        { "readable by others", false, [](const std::string& folder) { ASSERT_EQ(::chmod(folder.c_str(), 0755), 0); } },
        { "another user's", true, [](const std::string& folder) { ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0); } },
        { "a link to an open folder", false,
            [](const std::string& folder) {
                // The folder is replaced by a link to /tmp.
                ASSERT_EQ(::rmdir(folder.c_str()), 0);
                ASSERT_EQ(::symlink("/tmp", folder.c_str()), 0);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the superuser can give a folder away.
        if (c.needsTheSuperuser && ::geteuid() != 0)
            continue;
        const std::string folder = OwnFolder();
        // Each case first makes the folder private (0700) and then changes just one thing, so any
        // refusal comes from that change.
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        c.prepare(folder);

        // Both the registry and the desktop refuse the folder with ERROR_ACCESS_DENIED and create
        // nothing inside it.
        EXPECT_EQ(WriteValue(), ERROR_ACCESS_DENIED);
        char desktop[MAX_PATH] = {};
        SetLastError(0);
        EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, TRUE));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        EXPECT_FALSE(m_temporary.Exists("travik-" + std::to_string(::geteuid()) + "/registry"));
        EXPECT_FALSE(m_temporary.Exists("travik-" + std::to_string(::geteuid()) + "/Desktop"));

        struct stat info {};
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
        // lstat sees the link itself, so a link is unlinked and a folder removed, leaving no
        // folder behind for the next case.
        ASSERT_EQ(S_ISLNK(info.st_mode) ? ::unlink(folder.c_str()) : ::rmdir(folder.c_str()), 0);
    }
}

} // namespace
