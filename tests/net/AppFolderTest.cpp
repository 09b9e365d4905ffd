/*
 * Checks that GetAppFolder names the folder of the module whose code calls it, in system form with
 * a trailing backslash: the test program's own folder, or a library's folder when called from a
 * copy loaded elsewhere. Builds of the helper library and helper program are copied into fresh
 * temporary folders; the library reports through AppFolderOfModule and the program prints. A
 * folder the system form cannot carry must make the library report an empty string and the program
 * exit with code 1.
 */
#include "net/helpers/AppFolder.h"

#include "platform/files/PathMapping.h"
#include "platform/kernel/Module.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using AppFolderFunction = void (*)(char*, int);

TEST(GetAppFolder, ProgramsFolderWithTrailingBackslash)
{
    // realpath resolves the /proc link to the program's real native path, which SystemPath then
    // maps into the form GetAppFolder returns.
    char resolved[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", resolved), nullptr);
    std::string folder = std::filesystem::path(resolved).parent_path().string() + "/";
    EXPECT_EQ(GetAppFolder(), platform::SystemPath(folder));
    EXPECT_EQ(GetAppFolder().Right(1), "\\");
}

TEST(GetAppFolder, InsideALibraryItIsTheLibrarysFolder)
{
    testsupport::TempFolder temp;
    std::filesystem::create_directories(temp.Native("模块"));
    std::filesystem::copy_file(APP_FOLDER_MODULE_PATH, temp.Native("模块/Helpers.dll"));
    HMODULE module = LoadLibrary(temp.System("模块/Helpers.dll").c_str());
    ASSERT_NE(module, nullptr);
    auto appFolderOf = reinterpret_cast<AppFolderFunction>(GetProcAddress(module, "AppFolderOfModule"));
    ASSERT_NE(appFolderOf, nullptr);
    char folder[MAX_PATH] = {};
    appFolderOf(folder, MAX_PATH);
    EXPECT_EQ(std::string(folder), temp.System("模块/"));
    EXPECT_NE(CString(folder), GetAppFolder());
    FreeLibrary(module);
}

// Folders the module is copied into, relative to a fresh temporary folder,
// and the folder the module must find there ("" when it must refuse).
struct FolderCase {
    const char* name;
    std::string folder;
    bool usable;
};

std::vector<FolderCase> FolderCases()
{
    std::string deep;
    // Five 55-character names, each with a slash, make 280 bytes before the temporary prefix,
    // already past 260.
    for (char part : { 'a', 'b', 'c', 'd', 'e' })
        deep += std::string(55, part) + "/";
    return {
        { "Chinese name", "模块/", true },
        { "a character GBK lacks", "模块😀/", false },
        { "a path beyond 260 bytes", deep, false },
    };
}

struct ProgramRun {
    // Stays -1 when the program ended by a signal instead of exiting.
    int code = -1;
    std::string out;
    std::string err;
};

ProgramRun RunProgram(const testsupport::TempFolder& temp, const std::string& program)
{
    const std::string out = temp.Native("out.txt");
    const std::string err = temp.Native("err.txt");
    // The shell sends both output streams to files in the temporary folder, which are read back
    // once the program has ended.
    const int status = std::system(("'" + program + "' >'" + out + "' 2>'" + err + "'").c_str());
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, temp.ReadFile("out.txt"), temp.ReadFile("err.txt") };
}

TEST(GetAppFolder, FolderTheSystemCannotNameIsRefused)
{
    for (const FolderCase& c : FolderCases()) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder temp;
        std::filesystem::create_directories(temp.Native(c.folder));
        std::filesystem::copy_file(APP_FOLDER_MODULE_PATH, temp.Native(c.folder + "Helpers.dll"));
        // Loaded by its native name: the system could not name it either.
        void* module = dlopen(temp.Native(c.folder + "Helpers.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto appFolderOf = reinterpret_cast<AppFolderFunction>(dlsym(module, "AppFolderOfModule"));
        ASSERT_NE(appFolderOf, nullptr);
        // The leading 'x' means an empty result proves the function wrote a terminator.
        char folder[MAX_PATH] = { 'x' };
        appFolderOf(folder, MAX_PATH);
        EXPECT_EQ(std::string(folder), c.usable ? temp.System(c.folder) : "");
        dlclose(module);
    }
}

TEST(GetAppFolder, ProgramInAFolderTheSystemCannotNameDoesNotStart)
{
    for (const FolderCase& c : FolderCases()) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder temp;
        std::filesystem::create_directories(temp.Native(c.folder));
        const std::string program = temp.Native(c.folder + "AppFolderProgram.exe");
        std::filesystem::copy_file(APP_FOLDER_PROGRAM_PATH, program);
        const ProgramRun run = RunProgram(temp, program);
        if (c.usable) {
            EXPECT_EQ(run.code, 0) << run.err;
            EXPECT_EQ(run.out, temp.System(c.folder) + "\n");
        } else {
            // A refused program must exit with 1, print nothing on standard output and name its
            // native path on standard error.
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find("cannot run from " + program), std::string::npos) << run.err;
        }
    }
}

} // namespace
