#include "net/helpers/AppFolder.h"

#include "platform/files/PathMapping.h"
#include "platform/kernel/Module.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {

using AppFolderFunction = void (*)(char*, int);

TEST(GetAppFolder, ProgramsFolderWithTrailingBackslash)
{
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

} // namespace
