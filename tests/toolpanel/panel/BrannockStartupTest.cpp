// What Brannock does after its first load, from the host's command line:
// the desktop shortcut's start, the hidden start with its shared-memory
// blocks; and unloading the library while the tool it started still runs.

#include "tests/toolpanel/panel/BrannockFixture.h"

#include "platform/files/Registry.h"
#include "platform/kernel/CommandLine.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/KernelObject.h"
#include "platform/window/automation/Automation.h"

namespace automation = platform::window::automation;

namespace {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

bool BlockExists(const char* name)
{
    HANDLE block = OpenFileMapping(FILE_MAP_READ, FALSE, name);
    if (block == nullptr)
        return false;
    CloseHandle(block);
    return true;
}

class BrannockStartup : public testsupport::BrannockFixture {
protected:
    void SetUp() override
    {
        BrannockFixture::SetUp();
        m_module.WriteGbk("Login.ini", "[Login]\r\nAutoLogin=1\r\n");
        // Tools 3 and 4 (the hidden start's) and 30, all installed.
        for (int id : { 3, 4, 30 }) {
            const std::string folder = "tools/" + std::to_string(id);
            m_module.WriteEntry(id, "ToolName=工具" + std::to_string(id) + "\r\nGameId=" + std::to_string(500 + id)
                    + "\r\nNormalPicture=icon.png\r\nFileName=tools\\" + std::to_string(id) + "\\run.exe\r\n",
                "icon.png");
            PlaceToolProbe(folder + "/run.exe");
        }
        WriteUserList("user.ini", "工具3|3:0|工具4|4:1|工具30|30:2");
    }

    void StartWith(const std::string& commandLine)
    {
        m_commandLine = commandLine;
        platform::SetCommandLineForTesting(m_commandLine.c_str());
        ASSERT_TRUE(Load());
        ShowPanel();
        ASSERT_TRUE(Export<brannock::LoadAllBrannockItemsAndDoOtherProc>("LoadAllBrannockItemsAndDoOther")());
        ASSERT_TRUE(PumpUntil([&] { return !NoticesOf(NotifyUserTools).empty(); }));
    }
    BOOL Running(int toolId) const
    {
        return Export<brannock::CheckCommonToolsIsRunningProc>("CheckCommonToolsIsRunning")(toolId);
    }

    std::string m_commandLine;
};

} // namespace

TEST_F(BrannockStartup, AShortcutStartRunsItsToolOnceAfterTheLoad)
{
    StartWith("Travik.exe ToolShortcutStart:30|");
    ASSERT_TRUE(PumpUntil([&] { return Running(30) && ProbeRuns("tools/30") == 1; }));
    EXPECT_EQ(ProbeRuns("tools/3"), 0);
    ReleaseProbe("tools/30");
    ASSERT_TRUE(PumpUntil([&] { return !Running(30); }));
    // A second load (the host's login again) does not start it again.
    ASSERT_TRUE(Export<brannock::LoadAllBrannockItemsAndDoOtherProc>("LoadAllBrannockItemsAndDoOther")());
    ASSERT_TRUE(PumpUntil([&] { return NoticesOf(NotifyUserTools).size() >= 2; }));
    automation::PumpUntilIdle();
    EXPECT_EQ(ProbeRuns("tools/30"), 1);
}

TEST_F(BrannockStartup, AShortcutIdKeepsItsLowSixteenBits)
{
    // 65566 & 0xFFFF is 30.
    StartWith("Travik.exe ToolShortcutStart:65566|");
    ASSERT_TRUE(PumpUntil([&] { return Running(30); }));
    ReleaseProbe("tools/30");
    ASSERT_TRUE(PumpUntil([&] { return !Running(30); }));
}

TEST_F(BrannockStartup, TheHiddenStartRunsItsToolsWhileItsBlocksExist)
{
    WriteRegistryValue(HKEY_CURRENT_USER, kRunKey, "Travik", "\\box\\Travik.exe hidetravik");
    StartWith("Travik.exe hidetravik");
    ASSERT_TRUE(PumpUntil([&] { return Running(3) && ProbeRuns("tools/3") == 1; }));
    EXPECT_TRUE(BlockExists("kelvo3"));
    EXPECT_TRUE(BlockExists("kelvo2"));
    EXPECT_FALSE(Running(4)) << "one after the other";
    ReleaseProbe("tools/3");
    ASSERT_TRUE(PumpUntil([&] { return Running(4) && ProbeRuns("tools/4") == 1; }));
    ReleaseProbe("tools/4");
    ASSERT_TRUE(PumpUntil([&] { return !Running(4) && !BlockExists("kelvo3"); }));
    EXPECT_FALSE(BlockExists("kelvo2"));
    EXPECT_EQ(ProbeRuns("tools/3"), 1);
    EXPECT_EQ(ProbeRuns("tools/4"), 1);
    EXPECT_EQ(ProbeRuns("tools/30"), 0);
}

TEST_F(BrannockStartup, NothingStartsWithoutTheWordsOrTheAutorunValue)
{
    struct Case {
        const char* name;
        const char* commandLine;
        const char* autorun;
    };
    static const Case kCases[] = {
        { "no words", "Travik.exe", "\\box\\Travik.exe hidetravik" },
        { "hidden start without an autorun value", "Travik.exe hidetravik", nullptr },
        { "a shortcut without its bar", "Travik.exe ToolShortcutStart:30", nullptr },
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.name);
        if (test.autorun != nullptr)
            WriteRegistryValue(HKEY_CURRENT_USER, kRunKey, "Travik", test.autorun);
        StartWith(test.commandLine);
        automation::PumpUntilIdle();
        Unload();
        for (const char* tool : { "tools/3", "tools/4", "tools/30" })
            EXPECT_EQ(ProbeRuns(tool), 0) << tool;
        EXPECT_FALSE(BlockExists("kelvo3"));
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kRunKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValue(key, "Travik");
            RegCloseKey(key);
        }
    }
}

// The host may unload the library while a tool that it started runs: the
// library stops waiting for it, and nothing of the library runs after the
// unload (the sanitizers would see it). The tool goes on.
TEST_F(BrannockStartup, UnloadingWhileAStartedToolRunsNeitherCrashesNorWaitsForIt)
{
    StartWith("Travik.exe ToolShortcutStart:30|");
    ASSERT_TRUE(PumpUntil([&] { return Running(30) && ProbeRuns("tools/30") == 1; }));
    // The host's last step without its first: the panel is still there.
    FreeLibrary(m_library);
    m_library = nullptr;
    automation::PumpUntilIdle();
    ReleaseProbe("tools/30");
    ASSERT_TRUE(PumpUntil([&] { return !m_module.Exists("tools/30/release"); })) << "the tool ran on";
}
