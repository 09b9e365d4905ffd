/*
 * Tests three program helpers: taking the folder part of a path, reading a number after a prefix
 * on the process command line, and launching a program with parameters in its own folder. The
 * command-line and program-start hooks are replaced for a test and reset to nullptr afterwards, so
 * later tests get the normal behaviour. Each launch test writes a shell script that records its
 * argument count, its first two arguments and its working folder to out.txt, then waits for the
 * process and reads that file.
 */
#include "net/helpers/AppFolder.h"
#include "net/helpers/CommandLineNumber.h"
#include "net/helpers/LaunchProgram.h"

#include "platform/kernel/CommandLine.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Wait.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(GetFolderPart, UpToTheLastSeparator)
{
    struct Case {
        const char* path;
        const char* folder;
    } const cases[] = {
        { "\\opt\\box\\a.exe", "\\opt\\box\\" },
        { "/opt/box/a.exe", "/opt/box/" },
        { "\\opt/box\\x/a.exe", "\\opt/box\\" },
        { "a.exe", "" },
        // The trail byte of "\x95\x5C" is no separator.
        { "\\d\\\x95\x5C.exe", "\\d\\" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // In the mixed case the folder ends at the last backslash even though a later slash
        // follows, so a backslash takes priority; a path with no separator gives an empty string.
        EXPECT_EQ(GetFolderPart(c.path), c.folder);
    }
}

TEST(GetCommandLineNumber, NumberBetweenPrefixAndFirstBar)
{
    struct Case {
        const char* line;
        int number;
    } const cases[] = {
        { "Travik.exe ToolShortcutStart:123|", 123 },
        { "Travik.exe ToolShortcutStart:-104|x|y", -104 },
        { "Travik.exe hidetravik|", 0 },
        { "Travik.exe |ToolShortcutStart:5|", 0 },
        { "Travik.exe ToolShortcutStart:5", 0 },
        { "Travik.exe ToolShortcutStart:|", 0 },
        { "Travik.exe ToolShortcutStart:12ab|", 12 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        platform::SetCommandLineForTesting(c.line);
        // The result is 0 when the prefix is missing, lies after the first bar, or has no bar
        // after it; digits stop at the first non-digit, so 12ab gives 12.
        EXPECT_EQ(GetCommandLineNumber("ToolShortcutStart:"), c.number);
    }
    // Restores the real command line for later tests.
    platform::SetCommandLineForTesting(nullptr);
}

class LaunchProgramTest : public testing::Test {
protected:
    // A program that writes its arguments and working folder to "out.txt".
    void WriteProgram(const char* name)
    {
        // $# counts the arguments the shell received, which shows how the parameters were split.
        m_folder.WriteFile(name, "#!/bin/sh\necho \"$# $1 $2\" > out.txt\npwd >> out.txt\n");
    }

    std::string RunAndRead(const CString& path, const CString& parameters)
    {
        HANDLE process = nullptr;
        EXPECT_TRUE(LaunchProgram(path, process, parameters));
        EXPECT_NE(process, nullptr);
        // A 10000 ms wait makes a hung launch fail instead of blocking the run; the handle is
        // closed before the output is read.
        EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
        CloseHandle(process);
        return m_folder.ReadFile("out.txt");
    }

    // What pwd prints for the folder: no trailing "/".
    std::string WorkingFolder() const
    {
        std::string folder = m_folder.Native();
        // Assumes Native() ends in exactly one separator.
        folder.pop_back();
        return folder;
    }

    testsupport::TempFolder m_folder;
};

TEST_F(LaunchProgramTest, DownloadedPackageStartsInItsFolder)
{
    WriteProgram("setup.download");
    std::string out = RunAndRead(m_folder.System("setup.download").c_str(), "/S \"a b\"");
    // The quoted a b arrives as one argument, so $# is 2, and the second line shows the script ran
    // in its own folder.
    EXPECT_EQ(out, "2 /S a b\n" + WorkingFolder() + "\n");
}

TEST_F(LaunchProgramTest, DatThatCannotStartIsCopiedToExeAndStartedByTheShell)
{
    WriteProgram("tool.dat");
    // Refuses any program ending in .dat with ERROR_BAD_EXE_FORMAT, which pushes the launcher onto
    // its .exe copy path.
    platform::SetProgramStartFilterForTesting([](std::string_view program) -> DWORD {
        return program.ends_with(".dat") ? ERROR_BAD_EXE_FORMAT : 0;
    });
    std::string out = RunAndRead(m_folder.System("tool.dat").c_str(), "x");
    platform::SetProgramStartFilterForTesting(nullptr);
    // With only one argument, $2 is empty and leaves a space after x.
    EXPECT_EQ(out, "1 x \n" + WorkingFolder() + "\n");
    EXPECT_TRUE(m_folder.Exists("tool.exe"));
    EXPECT_TRUE(m_folder.Exists("tool.dat"));
}

TEST_F(LaunchProgramTest, MissingProgramFails)
{
    // Starts non-null so the test shows that a failed launch sets the handle back to nullptr.
    HANDLE process = reinterpret_cast<HANDLE>(1);
    EXPECT_FALSE(LaunchProgram(m_folder.System("none.exe").c_str(), process, ""));
    EXPECT_EQ(process, nullptr);
}

} // namespace
