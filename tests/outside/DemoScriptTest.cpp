// The README's main job as a user runs it, without a display: scripts/demo
// lays out the box, starts the services and the host, walks its tour and
// ends cleanly, with a picture per step and no process of it left.

#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The processes whose command line, working folder or program lies in
// `folder`.
std::set<std::string> ProcessesIn(const std::string& folder)
{
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code error;
        const std::string cwd = fs::read_symlink(entry.path() / "cwd", error).string();
        const std::string exe = fs::read_symlink(entry.path() / "exe", error).string();
        std::string commandLine = ReadAll(entry.path() / "cmdline");
        std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
        if (cwd.rfind(folder, 0) == 0 || exe.rfind(folder, 0) == 0 || commandLine.find(folder) != std::string::npos)
            found.insert(name + " " + commandLine);
    }
    return found;
}

TEST(DemoScript, WalksTheTourHeadlessAndLeavesItsPicturesAndNoProcess)
{
    testsupport::TempFolder folder;
    const std::string demo = folder.Native("demo");
    testsupport::ChildProcess script({ DEMO_SCRIPT, "--built", BUILD_FOLDER, "--folder", demo },
        { "DISPLAY=", "TRAVIK_DISPLAY=headless" });
    const std::optional<int> exitCode = script.WaitFor(std::chrono::minutes(4));
    ASSERT_TRUE(exitCode) << "the demo did not end";
    EXPECT_EQ(*exitCode, 0);

    std::set<std::string> pictures;
    for (const fs::directory_entry& entry : fs::directory_iterator(demo + "/pictures")) {
        pictures.insert(entry.path().filename().string());
        EXPECT_EQ(ReadAll(entry.path()).substr(0, 8), "\x89PNG\r\n\x1a\n") << entry.path();
    }
    EXPECT_TRUE(pictures.count("01-box.png"));
    if (fs::exists(BRANNOCK_LIBRARY)) {
        EXPECT_TRUE(pictures.count("02-list.png"));
    }
    EXPECT_EQ(ProcessesIn(demo), std::set<std::string>());
}

} // namespace
