// The real host killed with SIGKILL at random moments while the tool panel
// installs catalogue tools (started as a desktop shortcut starts them,
// "ToolShortcutStart:<id>|", which installs and runs): the user's list is
// never lost or cut, a package on disk is whole or the served package's
// start, no half program is ever installed, the next start tells every tool
// in a true state, and a start left alone finishes the install.

#include "outside/travik/TravikControls.h"
#include "tests/outside/TravikBox.h"
#include "tests/support/soak/SoakRounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::TravikBox;
using testsupport::WaitUntil;

// 40 rather than 50: every round starts the real host with both panels,
// and 50 rounds took about 76 s here on a loaded machine.
constexpr int kRounds = testsupport::SoakRounds(40);
// The user's tools that are plain programs and not installed yet: 13's
// first line fails, 14's package is large and served slowly.
const int kInstalled[] = { 11, 12 };
const int kToInstall[] = { 13, 14, 18, 19, 20 };
constexpr int kFirstListed = 11;
constexpr int kLastListed = 20;
constexpr int kStateInstalled = 4;

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The box's processes whose program lies in `folder` (the host's tools and
// the installers it started), with their program files.
std::map<pid_t, std::string> ProcessesOf(const std::string& folder)
{
    std::map<pid_t, std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code unreadable;
        const fs::path program = fs::read_symlink(entry.path() / "exe", unreadable);
        if (!unreadable && program.string().rfind(folder, 0) == 0)
            found[static_cast<pid_t>(std::stoi(name))] = program.string();
    }
    return found;
}

class TravikInstallKill : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TravikBox::BrannockBuilt())
            GTEST_SKIP() << "Brannock.dll is not built yet";
        m_box = std::make_unique<TravikBox>(TravikBox::Contents::WithTools);
        // Every install takes the first line without asking.
        m_box->Folder().WriteFile("box/SetConfig.ini",
            m_box->Folder().ReadFile("box/SetConfig.ini") + "[RoutineSet]\r\nDownloadSelectPrompt=0\r\n");
        // Every plain tool's program is the demo tool, as the box's
        // installed tools have it.
        m_demoTool = ReadWhole(ProgramOf(kInstalled[0]));
        ASSERT_FALSE(m_demoTool.empty());
    }
    void TearDown() override
    {
        if (!m_box)
            return;
        EndToolsAndInstallers();
        for (const std::string& report : m_box->SanitizerReports())
            ADD_FAILURE() << report;
    }

    // With the host gone: the tools it started are ended, the installers it
    // started run to their end, as they would on the user's machine.
    void EndToolsAndInstallers()
    {
        const std::string box = m_box->Module();
        ASSERT_TRUE(WaitUntil([&] {
            bool installing = false;
            for (const auto& [process, program] : ProcessesOf(box)) {
                if (program.size() > 6 && program.compare(program.size() - 6, 6, "_p.dat") == 0)
                    installing = true;
                else
                    kill(process, SIGKILL);
            }
            return !installing && ProcessesOf(box).empty();
        })) << "an installer did not end";
    }

    std::string Served(const std::string& package) const
    {
        return ReadWhole(m_box->Folder().Native("served/Packages/" + package));
    }

    // What a kill may leave in the tools' folders.
    void CheckTheFiles()
    {
        const std::string list = m_box->Folder().ReadFile("box/traviktools/users/tester");
        EXPECT_EQ(list.rfind("[UserInfor]", 0), 0u) << list;
        EXPECT_NE(list.find("ToolsCollection="), std::string::npos) << list;
        for (int id = kFirstListed; id <= kLastListed; ++id)
            EXPECT_NE(list.find("|" + std::to_string(id) + ":"), std::string::npos) << "tool " << id << " lost from " << list;
        for (const auto& folder : fs::directory_iterator(m_box->Module("traviktools/tools"))) {
            for (const auto& file : fs::directory_iterator(folder)) {
                const std::string name = file.path().filename().string();
                if (name.size() > 6 && name.compare(name.size() - 6, 6, "_p.dat") == 0) {
                    EXPECT_EQ(ReadWhole(file.path()), Served(name)) << "a package is whole or not there: " << file.path();
                } else if (name.size() > 11 && name.compare(name.size() - 11, 11, "_p.dat.down") == 0) {
                    ++m_partialsLeft;
                    const std::string partial = ReadWhole(file.path());
                    const std::string served = Served(name.substr(0, name.size() - 5));
                    EXPECT_EQ(served.compare(0, partial.size(), partial), 0) << "a partial file is the package's start: " << file.path();
                } else if (file.path().extension() == ".exe") {
                    EXPECT_EQ(ReadWhole(file.path()), m_demoTool) << "a half program: " << file.path();
                }
            }
        }
    }

    // The program a tool's entry names, in the module folder.
    std::string ProgramOf(int id) const
    {
        const std::string entry = ReadWhole(m_box->Module("traviktools/nimbetskin/" + std::to_string(id) + "/Tamlor.txt"));
        const std::size_t key = entry.find("FileName=");
        if (key == std::string::npos)
            return {};
        std::string program = entry.substr(key + 9, entry.find_first_of("\r\n", key) - key - 9);
        for (char& c : program) {
            if (c == '\\')
                c = '/';
        }
        return m_box->Module(program);
    }

    // Whether the tool's program is in its folder, whole.
    bool Installed(int id) const
    {
        const std::string program = ProgramOf(id);
        return fs::exists(program) && ReadWhole(program) == m_demoTool;
    }

    // The state the host's tool panel gives for a tool, as the browser
    // panel asks it.
    std::optional<int> StateShown(HWND main, int id)
    {
        const std::string asked = "wendlow 6 " + std::to_string(id) + " ";
        const std::size_t before = m_box->Log().size();
        if (!m_box->Session().PostMessageTo(main, WM_WENDLOW_NOTICE, 6, id))
            return std::nullopt;
        std::optional<int> state;
        WaitUntil([&] {
            const std::vector<std::string> log = m_box->Log();
            for (std::size_t i = before; i < log.size(); ++i) {
                if (log[i].rfind(asked, 0) == 0)
                    state = std::stoi(log[i].substr(asked.size()));
            }
            return state.has_value();
        });
        return state;
    }

    // Starts the host to install and run `id`; the panel has loaded the
    // user's list once the host shows its window and is told of the list.
    HWND StartInstalling(int id, std::size_t& logLines)
    {
        logLines = m_box->Log().size();
        m_box->Start({ "ToolShortcutStart:" + std::to_string(id) + "|" });
        const std::optional<testsupport::WindowFacts> main = m_box->MainWindow();
        if (!main)
            return nullptr;
        WaitUntil([&] {
            const std::vector<std::string> log = m_box->Log();
            for (std::size_t i = logLines; i < log.size(); ++i) {
                if (log[i].rfind("brannock 2 ", 0) == 0)
                    return true;
            }
            return false;
        });
        return main->window;
    }

    std::unique_ptr<TravikBox> m_box;
    std::string m_demoTool;
    int m_partialsLeft = 0;
};

} // namespace

TEST_F(TravikInstallKill, KillsDuringInstallsLeaveTheBoxWholeAndTheNextStartTellsTrueStates)
{
    std::mt19937 random(12);
    std::uniform_int_distribution<int> pause(0, 2500);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::map<int, bool> installed;
        for (int other = kFirstListed; other <= kLastListed; ++other)
            installed[other] = Installed(other);
        // A tool still to install, while there is one; then runs of
        // installed tools are killed too.
        std::vector<int> choice;
        for (int other : kToInstall) {
            if (!installed[other])
                choice.push_back(other);
        }
        if (choice.empty())
            choice.assign(std::begin(kToInstall), std::end(kToInstall));
        const int id = choice[std::uniform_int_distribution<std::size_t>(0, choice.size() - 1)(random)];
        std::size_t logLines = 0;
        const HWND main = StartInstalling(id, logLines);
        ASSERT_NE(main, nullptr) << "the host showed no window";
        // The other tools are as their files are (the started one may be
        // on its way).
        for (int other : kToInstall) {
            if (other == id)
                continue;
            const std::optional<int> state = StateShown(main, other);
            ASSERT_TRUE(state) << "tool " << other;
            EXPECT_EQ(*state == kStateInstalled, installed[other]) << "tool " << other << " shown in state " << *state;
        }
        for (int other : kInstalled)
            EXPECT_EQ(StateShown(main, other).value_or(-1), kStateInstalled) << "tool " << other;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        m_box->Process().Kill();
        EndToolsAndInstallers();
        CheckTheFiles();
        if (HasFailure())
            return;
    }
    // The kills did fall into downloads.
    EXPECT_GT(m_partialsLeft, 0);

    // Starts left alone finish every install and run the tool.
    for (int id : kToInstall) {
        SCOPED_TRACE("tool " + std::to_string(id));
        std::size_t logLines = 0;
        const HWND main = StartInstalling(id, logLines);
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(WaitUntil([&] { return Installed(id); }));
        EXPECT_TRUE(WaitUntil([&] { return StateShown(main, id).value_or(0) >= kStateInstalled; }));
        ASSERT_TRUE(m_box->AskToExit());
        ASSERT_TRUE(m_box->Process().WaitFor().has_value()) << "the host did not exit";
        EndToolsAndInstallers();
        CheckTheFiles();
    }
}
