/*
 * Tests named events and file mappings that live as files in a per-test objects folder. It covers
 * how names become escaped file names and how a second create finds and shares an existing object.
 * It also covers the folder's ownership and mode checks, and sharing with helper processes started
 * through Peer. The peers hold, set, wait on or read objects in another process. The tests read
 * their printed lines to order steps and their exit codes to check results.
 */
#include "tests/platform/kernel/Peer.h"

#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/internal/NamedObject.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::Peer;

namespace {

class NamedObjects : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder for its objects, so objects left by one test are not
    // seen by another.
    void SetUp() override { m_folder = testsupport::UseObjectFolder(m_objects); }

    // Looks for an object's backing file under the name NamedObjectFileName gives for its kind.
    bool ObjectFileExists(platform::NamedKind kind, const char* name) const
    {
        return std::filesystem::exists(m_folder + "/" + platform::NamedObjectFileName(kind, name));
    }

    testsupport::TempFolder m_objects;
    std::string m_folder;
};

constexpr const char* kExitEvent = "*_TRAVIK_EXIT_*";
constexpr const char* kBlockName = "__2DFASDF11!!_FILEMAPING_NAME_newstool";

} // namespace

TEST(NamedObjectFileName, NamesBecomeSafeFileNames)
{
    struct Case {
        const char* name;
        platform::NamedKind kind;
        const char* expected;
    };
    // Each name gets its kind as a prefix. Letters, digits and '_' stay as they are, while '*',
    // '@', '/', '.', '\\', space, '%' and high bytes each become %XX with uppercase hex. This way
    // no name can reach outside the folder.
    const Case cases[] = {
        { "kelvo3", platform::NamedKind::Mapping, "mapping-kelvo3" },
        { "*_TRAVIK_EXIT_*", platform::NamedKind::Event, "event-%2A_TRAVIK_EXIT_%2A" },
        { "@_TRAVIK_UPDATE_@", platform::NamedKind::Mapping, "mapping-%40_TRAVIK_UPDATE_%40" },
        { "a/../b", platform::NamedKind::Event, "event-a%2F%2E%2E%2Fb" },
        { "x\\y z%", platform::NamedKind::Event, "event-x%5Cy%20z%25" },
        { "\xC4\xE3", platform::NamedKind::Event, "event-%C4%E3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::NamedObjectFileName(c.kind, c.name), c.expected);
    }
    // A 300-character name is refused with an empty file name.
    EXPECT_EQ(platform::NamedObjectFileName(platform::NamedKind::Event, std::string(300, 'a')), "");
}

TEST_F(NamedObjects, CreateReportsAnExistingEventAndShareItsState)
{
    HANDLE first = CreateEvent(nullptr, TRUE, FALSE, kExitEvent);
    ASSERT_NE(first, nullptr);
    // The first create of a name reports ERROR_SUCCESS; a second create returns the same object
    // and ERROR_ALREADY_EXISTS.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // The opener's type and initial state are ignored: the event stays manual and clear.
    HANDLE second = CreateEvent(nullptr, FALSE, TRUE, kExitEvent);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);
    SetEvent(first);
    // Both handles reach one manual-reset object, so a set made through first is seen twice
    // through second without being consumed.
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);

    struct stat info {};
    ASSERT_EQ(stat((m_folder + "/" + platform::NamedObjectFileName(platform::NamedKind::Event, kExitEvent)).c_str(), &info), 0);
    // The backing file is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    CloseHandle(first);
    CloseHandle(second);
    // Closing the last handle removes the file, and opening the name afterwards fails with
    // ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(ObjectFileExists(platform::NamedKind::Event, kExitEvent));
    SetLastError(0);
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, kExitEvent), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(NamedObjects, EventsAndMappingsHaveSeparateNames)
{
    // The event and the mapping share a name but get different kind prefixes, so the mapping is
    // created fresh with ERROR_SUCCESS.
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, "shared-name");
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, "shared-name");
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(event);
    CloseHandle(mapping);
}

TEST_F(NamedObjects, FolderAnotherUserCouldHaveMadeIsRefused)
{
    struct Case {
        const char* name;
        bool needsTheSuperuser;
        void (*prepare)(const std::string& folder);
    } const cases[] = {
        { "open to others", false, [](const std::string& folder) { ASSERT_EQ(chmod(folder.c_str(), 0755), 0); } },
        { "writable by the group", false, [](const std::string& folder) { ASSERT_EQ(chmod(folder.c_str(), 0730), 0); } },
        { "another user's", true, [](const std::string& folder) { ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0); } },
        { "a link to the user's own folder", false,
            [](const std::string& folder) {
                // The real folder is renamed and a link is put in its place, so the path is a
                // symlink even though its target is private.
                ASSERT_EQ(rename(folder.c_str(), (folder + "-real").c_str()), 0);
                ASSERT_EQ(symlink((folder + "-real").c_str(), folder.c_str()), 0);
            } },
    };
    // Each case leaves the folder in a state another user could have arranged: open to others,
    // group-writable, owned by someone else, or a symlink. CreateEvent must refuse every one with
    // ERROR_ACCESS_DENIED.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the superuser can give a folder away.
        if (c.needsTheSuperuser && geteuid() != 0)
            continue;
        const std::string folder = m_folder + "/objects";
        // The environment variable points the named objects at this folder for the case.
        setenv("TRAVIK_KERNEL_OBJECTS", folder.c_str(), 1);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        c.prepare(folder);
        SetLastError(0);
        EXPECT_EQ(CreateEvent(nullptr, TRUE, FALSE, kExitEvent), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        // Both the folder and the link target are removed so the next case's mkdir starts fresh.
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(folder + "-real");
    }
}

TEST_F(NamedObjects, MissingFolderIsMadePrivate)
{
    std::string inner = m_folder + "/inner";
    // The folder does not exist yet, and CreateEvent must create it with mode 0700.
    setenv("TRAVIK_KERNEL_OBJECTS", inner.c_str(), 1);
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, kExitEvent);
    ASSERT_NE(event, nullptr);
    struct stat info {};
    ASSERT_EQ(stat(inner.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    CloseHandle(event);
}

TEST_F(NamedObjects, EventSetInAnotherProcessWakesAWaiterHere)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, kExitEvent);
    // The peer opens and sets the event, so the infinite wait here returns only if the set reached
    // across processes.
    Peer setter({ "set-event", kExitEvent });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(setter.Wait(), 0);
    CloseHandle(event);
}

TEST_F(NamedObjects, ManualResetSetWakesEveryWaiterInEveryProcess)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, "__*ParthenWaitForCloseWhenTravikNote*__");
    Peer first({ "wait-event", "__*ParthenWaitForCloseWhenTravikNote*__", "4294967295" });
    Peer second({ "wait-event", "__*ParthenWaitForCloseWhenTravikNote*__", "4294967295" });
    // Each peer prints "waiting" after opening the event, so reading it from both ensures both
    // have opened the event before the set; a manual-reset event stays set for a wait that starts
    // later.
    ASSERT_EQ(first.ReadLine(), "waiting");
    ASSERT_EQ(second.ReadLine(), "waiting");
    SetEvent(event);
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
    CloseHandle(event);
}

TEST_F(NamedObjects, AutoResetSetWakesExactlyOneWaiter)
{
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, kExitEvent);
    Peer first({ "wait-event", kExitEvent, "4294967295" });
    Peer second({ "wait-event", kExitEvent, "4294967295" });
    ASSERT_EQ(first.ReadLine(), "waiting");
    ASSERT_EQ(second.ReadLine(), "waiting");
    SetEvent(event);
    // Polls until one peer ends; the other stays blocked because the single set was consumed.
    while (!first.HasEnded() && !second.HasEnded())
        Sleep(1);
    // The one set was taken by the waiter that ended.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    // A second set releases the remaining waiter, so both peers exit 0.
    SetEvent(event);
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
    // Had the first set released both, the second would be left over.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST_F(NamedObjects, ObjectVanishesWithItsLastHolder)
{
    // The peer creates the event as manual-reset and already set, prints created, then keeps it
    // until its stdin closes.
    Peer holder({ "hold-event", kExitEvent, "1", "1" });
    ASSERT_EQ(holder.ReadLine(), "created");
    HANDLE opened = OpenEvent(EVENT_ALL_ACCESS, FALSE, kExitEvent);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0);
    holder.Release();
    // The holder has closed its handle and ended with code 0.
    EXPECT_EQ(holder.Wait(), 0);
    // Still held here.
    EXPECT_TRUE(ObjectFileExists(platform::NamedKind::Event, kExitEvent));
    CloseHandle(opened);
    EXPECT_FALSE(ObjectFileExists(platform::NamedKind::Event, kExitEvent));
}

TEST_F(NamedObjects, KilledHolderLeavesNoStaleObject)
{
    struct Case {
        const char* name;
        std::vector<std::string> hold;
    };
    const Case cases[] = {
        { "event", { "hold-event", "*_UPDATER_EXIT_*", "1", "1" } },
        { "mapping", { "hold-mapping", "___TravikInfo__20140304___", "1024", "first" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peer holder(c.hold);
        ASSERT_EQ(holder.ReadLine().substr(0, 7), "created");
        holder.Kill();
        // A killed peer reports -1 and never closes its handle.
        EXPECT_EQ(holder.Wait(), -1);
    }
    // The crashed holders' files are left, but nobody holds them.
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, "*_UPDATER_EXIT_*"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, "___TravikInfo__20140304___"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // A once-set event of a crashed holder does not reach the next one.
    Peer holder({ "hold-event", "*_UPDATER_EXIT_*", "1", "1" });
    holder.Kill();
    holder.Wait();
    // The create reports ERROR_SUCCESS rather than already-exists, and the event starts clear
    // although the killed holder created it set.
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, "*_UPDATER_EXIT_*");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST_F(NamedObjects, MappingIsSharedWithItsCreatorsSize)
{
    // The peer creates a 105252-byte mapping, writes "block text" at its start and prints the size
    // it got.
    Peer holder({ "hold-mapping", kBlockName, "105252", "block text" });
    ASSERT_EQ(holder.ReadLine(), "created 105252");

    // A create asking for 64 bytes opens the existing mapping and keeps the creator's size.
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, kBlockName);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(platform::FileMappingSize(mapping), 105252u);
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view, "block text");
    // The last byte, index 105251, can be read through the view and is zero, so the view spans the
    // creator's full size.
    EXPECT_EQ(view[105251], 0);
    // Copying 8 bytes includes the terminator; with only 7, the reader would see "changedext".
    std::memcpy(view, "changed", 8);

    Peer reader({ "read-mapping", kBlockName });
    EXPECT_EQ(reader.ReadLine(), "105252 changed");
    EXPECT_EQ(reader.Wait(), 0);

    // Asking for one byte more than the 105252 the mapping has fails with ERROR_ACCESS_DENIED.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 105253), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

TEST_F(NamedObjects, ViewKeepsTheMappingAliveAfterItsHandleCloses)
{
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, "kelvo3");
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[0], 0);
    view[0] = '1';
    // The view is still mapped after its handle closes, so a reader in another process still finds
    // the name, its 64-byte size and the '1' written.
    CloseHandle(mapping);

    Peer reader({ "read-mapping", "kelvo3" });
    EXPECT_EQ(reader.ReadLine(), "64 1");
    EXPECT_EQ(reader.Wait(), 0);

    EXPECT_TRUE(UnmapViewOfFile(view));
    // A second unmap of the same address fails; after the view is unmapped the name is gone, and
    // the late reader exits 2.
    EXPECT_FALSE(UnmapViewOfFile(view));
    Peer late({ "read-mapping", "kelvo3" });
    EXPECT_EQ(late.Wait(), 2);
}

TEST_F(NamedObjects, BadMappingRequestsFail)
{
    struct Case {
        const char* name;
        HANDLE file;
        DWORD size;
        const char* objectName;
    };
    // Each case breaks one rule: the name is missing or empty, the size is 0, or a file handle is
    // given instead of INVALID_HANDLE_VALUE. Each must fail with ERROR_INVALID_PARAMETER.
    const Case cases[] = {
        { "no name", INVALID_HANDLE_VALUE, 64, nullptr },
        { "empty name", INVALID_HANDLE_VALUE, 64, "" },
        { "size 0", INVALID_HANDLE_VALUE, 0, "kelvo2" },
        { "a file handle", HandleFromValue<HANDLE>(0x1000), 64, "kelvo2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(CreateFileMapping(c.file, nullptr, PAGE_READWRITE, 0, c.size, c.objectName), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // A null mapping handle gives a null view and a size of 0.
    EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
    EXPECT_EQ(platform::FileMappingSize(nullptr), 0u);
}
