/*
 * Checks the platform's process calls by starting the kernel peer program and reading the exit
 * codes and the report files it writes. The Processes fixture gives each test a scratch folder.
 * Run starts a program, waits for it and folds start failures and exit codes into one number.
 * Lines reads a report back. Some tests install a start filter or a shell open handler, and
 * TearDown or the test itself removes them, so that later tests start programs normally.
 */
#include "platform/base/LastError.h"
#include "platform/files/PathMapping.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/ShellExecute.h"
#include "platform/kernel/Wait.h"

#include "tests/platform/kernel/Peer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Processes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Report and descriptor files are built under this POSIX path, while calls that take
        // system paths get it through SystemPath.
        m_folder = m_scratch.Root();
    }
    void TearDown() override
    {
        // Clearing the filter after every test keeps one test's refusal from failing starts in the
        // next.
        platform::SetProgramStartFilterForTesting(nullptr);
    }

    // The peer program as the system names it: GBK with "\".
    static std::string PeerPath() { return platform::SystemPath(KERNEL_PEER_PATH).str(); }

    // Runs the peer with `parameters` and returns its exit code.
    DWORD Run(const std::string& program, const std::string& parameters, const char* directory = nullptr)
    {
        // CreateProcess may write into the command line buffer, so it gets a mutable copy rather
        // than the caller's string.
        std::string line = parameters;
        STARTUPINFO startup {};
        PROCESS_INFORMATION info {};
        if (!CreateProcess(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &info))
            return 1000 + GetLastError();
        WaitForSingleObject(info.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(info.hProcess, &code);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
        return code;
    }

    // A missing file gives an empty vector, so the size checks fail instead of the read throwing.
    std::vector<std::string> Lines(const std::string& path)
    {
        std::ifstream file(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    testsupport::TempFolder m_scratch;
    std::string m_folder;
};

} // namespace

TEST_F(Processes, ChildGetsItsParametersFolderAndExactLine)
{
    std::string out = m_folder + "/report.txt";
    // The raw tail has a double space, a quoted pair of words, a backslash and an escaped quote.
    // The peer reports how it split them with '|' separators.
    std::string parameters = "report " + out + R"(  "two words" tail\ a\"b)";
    std::string folder = platform::SystemPath(m_folder).str();
    // The working folder is passed in system form. The third report line must be the same folder
    // as a canonical POSIX path.
    ASSERT_EQ(Run(PeerPath(), parameters, folder.c_str()), 0u);
    std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 3u);
    // The first report line is the command line exactly as given, spacing included.
    EXPECT_EQ(lines[0], parameters);
    EXPECT_EQ(lines[1], "report|" + out + R"(|two words|tail\|a"b)");
    EXPECT_EQ(lines[2], std::filesystem::canonical(m_folder).string());
}

TEST_F(Processes, ProgramsStartedByAProgramNotOursGetTheirOwnLine)
{
    // The shell inherits the line meant for it; the peer it starts, as a
    // child or in its place, must not take that line for its own.
    struct Case {
        const char* name;
        // An empty prefix leaves the shell as the peer's parent. "exec " makes the peer replace
        // the shell's image.
        const char* exec;
    } const cases[] = { { "a child of the shell", "" }, { "in the shell's place", "exec " } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = m_folder + "/report.txt";
        std::string script = std::string(c.exec) + KERNEL_PEER_PATH + " report " + out + " grandchild";
        // The shell receives "-c" and the quoted script as its own line.
        ASSERT_EQ(Run("/bin/sh", "-c \"" + script + "\""), 0u);
        std::vector<std::string> lines = Lines(out);
        ASSERT_EQ(lines.size(), 3u);
        // The peer's line is rebuilt from its system path and its arguments, not taken from the
        // shell.
        EXPECT_EQ(lines[0], PeerPath() + " report " + out + " grandchild");
        EXPECT_EQ(lines[1], "report|" + out + "|grandchild");
    }
}

TEST_F(Processes, ExitCodeAndStillActive)
{
    EXPECT_EQ(Run(PeerPath(), "exit 7"), 7u);
    // The peer's own termination code reaches GetExitCodeProcess just as a plain exit code does.
    EXPECT_EQ(Run(PeerPath(), "terminate-self 5"), 5u);

    // "block" keeps the peer running, so the still-active state can be observed.
    std::string line = "block";
    STARTUPINFO startup {};
    PROCESS_INFORMATION info {};
    ASSERT_TRUE(CreateProcess(PeerPath().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // The thread handle is also unsignaled while the process runs.
    EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_TIMEOUT);
    EXPECT_EQ(GetProcessId(info.hProcess), info.dwProcessId);
    // The code given to TerminateProcess is the one read back afterwards.
    ASSERT_TRUE(TerminateProcess(info.hProcess, 9));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 9u);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

TEST_F(Processes, ClosedHandleStillReapsItsChild)
{
    std::string line = "exit 0";
    STARTUPINFO startup {};
    PROCESS_INFORMATION info {};
    ASSERT_TRUE(CreateProcess(PeerPath().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    // Both handles are closed at once, and nothing in this process waits on the child after that.
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    // A zombie would answer kill(pid, 0) for ever; a reaped child is gone.
    while (kill(static_cast<pid_t>(info.dwProcessId), 0) == 0)
        Sleep(1);
    // errno comes from the kill call that ended the loop.
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(Processes, NoDescriptorIsInherited)
{
    // This descriptor is still open when the peer starts, so it would appear in the list if it
    // leaked.
    int leaky = open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    ASSERT_GE(leaky, 0);
    std::string out = m_folder + "/descriptors.txt";
    ASSERT_EQ(Run(PeerPath(), "list-descriptors " + out), 0u);
    close(leaky);
    // Only the standard descriptors 0 to 2 may appear in the peer's list.
    for (const std::string& descriptor : Lines(out))
        EXPECT_LE(std::stoi(descriptor), 2) << descriptor;
}

TEST_F(Processes, ProgramWithoutExecuteBitGetsIt)
{
    std::string copy = m_folder + "/Tolvane.exe";
    std::filesystem::copy_file(KERNEL_PEER_PATH, copy);
    // 0644 removes every execute bit from the copy before the start.
    ASSERT_EQ(chmod(copy.c_str(), 0644), 0);
    EXPECT_EQ(Run(platform::SystemPath(copy).str(), "exit 3"), 3u);
    struct stat info {};
    ASSERT_EQ(stat(copy.c_str(), &info), 0);
    // A successful start leaves the copy with mode 0755.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST_F(Processes, FailedStartsGiveThePlatformsErrors)
{
    std::string text = m_folder + "/1_p.dat";
    std::ofstream(text) << "not a program\n";
    // The file is executable but not a program, so the start must fail with ERROR_BAD_EXE_FORMAT
    // rather than with a permission error.
    chmod(text.c_str(), 0755);
    struct Case {
        const char* name;
        std::string program;
        DWORD error;
    };
    const Case cases[] = {
        { "not a program", platform::SystemPath(text).str(), ERROR_BAD_EXE_FORMAT },
        { "missing file", platform::SystemPath(m_folder + "/missing.exe").str(), ERROR_FILE_NOT_FOUND },
        { "empty path", "", ERROR_FILE_NOT_FOUND },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run returns 1000 plus the last error when CreateProcess fails.
        EXPECT_EQ(Run(c.program, ""), 1000 + c.error);
    }
}

TEST_F(Processes, TestsCanFailStarts)
{
    std::string seen;
    // The filter sees the program's native path. Returning an error code refuses the start, and
    // that error becomes the last error.
    platform::SetProgramStartFilterForTesting([&](std::string_view native) {
        seen = native;
        return ERROR_ACCESS_DENIED;
    });
    EXPECT_EQ(Run(PeerPath(), "exit 0"), 1000 + ERROR_ACCESS_DENIED);
    // Run passed the system form of the path, but the filter received KERNEL_PEER_PATH in native
    // form.
    EXPECT_EQ(seen, KERNEL_PEER_PATH);
}

TEST_F(Processes, OpenProcessWaitsForAProcessThatIsNotOurChild)
{
    testsupport::TempFolder objects;
    // The folder is set before the spawn, so the peer inherits it through the environment.
    testsupport::UseObjectFolder(objects);
    testsupport::Peer peer({ "hold-event", "holder", "1", "0" });
    // The peer writes "created" and then holds until its stdin closes.
    ASSERT_EQ(peer.ReadLine(), "created");
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(peer.Id()));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_TIMEOUT);
    // This process did not start the peer through CreateProcess, so the handle waits but cannot
    // terminate it.
    EXPECT_FALSE(TerminateProcess(process, 0));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Closing the peer's stdin ends its hold, so the waits below return.
    peer.Release();
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(peer.Wait(), 0);
    CloseHandle(process);
    // The object folder is removed through the variable that UseObjectFolder set.
    std::filesystem::remove_all(getenv("TRAVIK_KERNEL_OBJECTS"));

    // A process that no longer runs gives no handle.
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(peer.Id())), nullptr);
    // Process id 0 also gives no handle.
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0), nullptr);
}

TEST_F(Processes, ShellExecuteExStartsProgramsWithTheirPathInTheLine)
{
    std::string out = m_folder + "/report.txt";
    std::string folder = platform::SystemPath(m_folder).str();
    std::string parameters = "report " + out;
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    // SEE_MASK_NOCLOSEPROCESS asks for hProcess, so the test can wait for the started program.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    std::string program = PeerPath();
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = 1;
    ASSERT_TRUE(ShellExecuteEx(&info));
    // Values above 32 in hInstApp mean success.
    EXPECT_GT(HandleValue(info.hInstApp), 32u);
    ASSERT_NE(info.hProcess, nullptr);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 3u);
    // The started program sees its own path, then a space, then the parameters.
    EXPECT_EQ(lines[0], program + " " + parameters);
    EXPECT_EQ(lines[1], "report|" + out);

    // The same structure is reused with only the file changed, so the remaining fields stay as set
    // above.
    info.lpFile = "\\no\\such\\program.exe";
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_EQ(HandleValue(info.hInstApp), static_cast<std::uint32_t>(SE_ERR_FNF));
    EXPECT_EQ(info.hProcess, nullptr);
}

TEST_F(Processes, AddressesGoToTheShellOpenHandler)
{
    // With no handler installed, an address has no association.
    EXPECT_EQ(HandleValue(ShellExecute(nullptr, "open", "http://127.0.0.1/forum", nullptr, nullptr, 1)),
        static_cast<std::uint32_t>(SE_ERR_NOASSOC));

    std::vector<platform::ShellOpenRequest> opened;
    platform::SetShellOpenHandler([&](const platform::ShellOpenRequest& request) {
        opened.push_back(request);
        return true;
    });
    EXPECT_GT(HandleValue(ShellExecute(nullptr, "open", "http://127.0.0.1/forum", nullptr, nullptr, 5)), 32u);
    // Only the "open" verb is passed to the handler, so "print" is refused and not recorded.
    EXPECT_EQ(HandleValue(ShellExecute(nullptr, "print", "http://127.0.0.1/forum", nullptr, nullptr, 5)),
        static_cast<std::uint32_t>(SE_ERR_NOASSOC));
    // The handler is removed before the ASSERT below, because an early return would otherwise
    // leave it capturing a destroyed vector.
    platform::SetShellOpenHandler(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].verb, CString("open"));
    EXPECT_EQ(opened[0].target, CString("http://127.0.0.1/forum"));
    EXPECT_EQ(opened[0].show, 5);
}
