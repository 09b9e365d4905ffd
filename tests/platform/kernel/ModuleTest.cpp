/*
 * Tests module functions against real files. GetModuleFileName must give the running program as a
 * backslash system path and truncate it to fit the buffer. LoadLibrary must load the test module
 * by system path, resolve its exports and report distinct errors for missing files and files that
 * are not libraries. Loading must also work from several threads at once. A last test checks that
 * COM initialization is counted per call and nests on a thread, and that socket startup calls are
 * counted.
 */
#include "platform/base/LastError.h"
#include "platform/files/PathMapping.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/StartupCalls.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Canonicalizes a native path with realpath and converts it to the platform's backslash system
// path, so comparisons do not depend on links or relative parts.
std::string SystemPathOf(const char* native)
{
    char resolved[PATH_MAX];
    return platform::SystemPath(realpath(native, resolved)).str();
}

using AnswerFunction = int (*)();
using OwnFileFunction = DWORD (*)(char*, DWORD);

} // namespace

TEST(ModuleFileName, ProgramFileAsSystemPath)
{
    std::string expected = SystemPathOf("/proc/self/exe");
    // System paths begin with a backslash; checking this first gives the prefix comparisons below
    // a known form.
    ASSERT_EQ(expected.front(), '\\');
    struct Case {
        const char* name;
        DWORD size;
        DWORD result;
        DWORD error;
        size_t kept;
    };
    const DWORD length = static_cast<DWORD>(expected.size());
    // With path length L, a buffer of L+1 holds the whole path. With size L or 5, the result
    // equals the size, the error is ERROR_INSUFFICIENT_BUFFER, and only size-1 characters plus a
    // terminator are kept, for example 4 characters when the size is 5.
    const Case cases[] = {
        { "room to spare", MAX_PATH * 4, length, ERROR_SUCCESS, expected.size() },
        { "exactly enough", length + 1, length, ERROR_SUCCESS, expected.size() },
        { "one short", length, length, ERROR_INSUFFICIENT_BUFFER, expected.size() - 1 },
        { "five bytes", 5, 5, ERROR_INSUFFICIENT_BUFFER, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filling the buffer with 'x' makes a missing terminator show up as extra characters in
        // the comparison.
        std::string buffer(MAX_PATH * 4, 'x');
        // A non-zero sentinel shows whether a successful call sets the last error to
        // ERROR_SUCCESS.
        SetLastError(12345);
        EXPECT_EQ(GetModuleFileName(nullptr, buffer.data(), c.size), c.result);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(std::string(buffer.c_str()), expected.substr(0, c.kept));
    }
}

TEST(LibraryLoading, LoadsTheExactFileAndFindsExports)
{
    std::string path = SystemPathOf(TEST_MODULE_PATH);
    HMODULE module = LoadLibrary(path.c_str());
    ASSERT_NE(module, nullptr);
    auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(module, "KernelTestAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);

    auto ownFile = reinterpret_cast<OwnFileFunction>(GetProcAddress(module, "KernelTestOwnFile"));
    ASSERT_NE(ownFile, nullptr);
    char fileName[MAX_PATH] = {};
    // The module's own export reports its file name, which must equal the system path it was
    // loaded from, and returns that length.
    EXPECT_EQ(ownFile(fileName, MAX_PATH), path.size());
    EXPECT_EQ(std::string(fileName), path);
    // Both exports must resolve to the same module handle.
    EXPECT_EQ(platform::ModuleHandleOfAddress(reinterpret_cast<const void*>(answer)),
        platform::ModuleHandleOfAddress(reinterpret_cast<const void*>(ownFile)));

    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    // The first free succeeds and a second free of the same handle fails; lookups through the
    // freed handle return null.
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetProcAddress(module, "KernelTestAnswer"), nullptr);
}

TEST(LibraryLoading, FailuresGiveThePlatformsErrors)
{
    std::string text = testing::TempDir() + "NotALibrary.dll";
    std::ofstream(text) << "text\n";
    struct Case {
        const char* name;
        std::string path;
        DWORD error;
    };
    // A text file named like a library must fail with ERROR_BAD_EXE_FORMAT, not as a missing
    // module.
    const Case cases[] = {
        { "missing file", "\\no\\such\\Glimmick.dll", ERROR_MOD_NOT_FOUND },
        { "bare name not in the current folder", "Glimmick.dll", ERROR_MOD_NOT_FOUND },
        { "not a library", platform::SystemPath(text).str(), ERROR_BAD_EXE_FORMAT },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(LoadLibrary(c.path.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    std::remove(text.c_str());
}

namespace {

// Thread routine that loads the module, calls its answer export and frees it. It returns 42 when
// every step works and 0 if any step fails, so the thread's exit code carries the result.
DWORD LoadAndCall(LPVOID)
{
    HMODULE module = LoadLibrary(SystemPathOf(TEST_MODULE_PATH).c_str());
    auto answer = module ? reinterpret_cast<AnswerFunction>(GetProcAddress(module, "KernelTestAnswer")) : nullptr;
    DWORD result = answer ? static_cast<DWORD>(answer()) : 0;
    FreeLibrary(module);
    return result;
}

} // namespace

TEST(LibraryLoading, WorksOnWorkerThreads)
{
    HANDLE threads[4];
    for (HANDLE& thread : threads)
        thread = CreateThread(nullptr, 0, LoadAndCall, nullptr, 0, nullptr);
    // With the wait-all flag set, WAIT_OBJECT_0 comes back only once all four threads have ended.
    EXPECT_EQ(WaitForMultipleObjects(4, threads, TRUE, INFINITE), WAIT_OBJECT_0);
    for (HANDLE thread : threads) {
        DWORD code = 0;
        GetExitCodeThread(thread, &code);
        EXPECT_EQ(code, 42u);
        CloseHandle(thread);
    }
}

TEST(StartupCalls, ComNestsPerThreadAndSocketsCount)
{
    int before = platform::StartupCountsForTesting().comInitializations;
    // The first CoInitialize on a thread returns S_OK and later ones return S_FALSE; the count is
    // read first because this thread may already be initialized.
    EXPECT_EQ(CoInitialize(nullptr), before == 0 ? S_OK : S_FALSE);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    // OleInitialize adds its own count, so two are added, and the two uninitialize calls bring the
    // count back to where it started.
    EXPECT_EQ(platform::StartupCountsForTesting().comInitializations, before + 2);
    OleUninitialize();
    CoUninitialize();
    EXPECT_EQ(platform::StartupCountsForTesting().comInitializations, before);

    // WSAStartup and AfxSocketInit each count as one socket startup, and neither is undone here.
    long sockets = platform::StartupCountsForTesting().socketStartups;
    WSADATA data {};
    EXPECT_EQ(WSAStartup(0x0202, &data), 0);
    EXPECT_EQ(data.wVersion, 0x0202);
    EXPECT_TRUE(AfxSocketInit());
    EXPECT_EQ(platform::StartupCountsForTesting().socketStartups, sockets + 2);
}
