// The tool work killed at random points of its installs, as a user's box
// is when the host dies: the user's list is never lost or cut, the next
// start finds every tool in a true state, a partial download resumes or
// starts again, and no half file is ever run or left as a program.

#include "tests/toolpanel/install/ToolWorkFixture.h"

#include "tests/support/process/ChildProcess.h"
#include "tests/support/soak/SoakRounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

namespace toolpanel::testing {
namespace {

constexpr int kRounds = testsupport::SoakRounds(50);
const int kTools[] = { 901, 902, 903, 904, 905 };
constexpr size_t kPieces = 30;
constexpr std::chrono::milliseconds kPiecePause(100);

std::string Folder(int id)
{
    return "tools/t" + std::to_string(id);
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ToolWorkKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each package comes in kPieces pieces whatever its size (the probe
        // inside it is larger in some builds than in others), so that every
        // download spans a good part of the kill window.
        std::ostringstream pace;
        pace << "[Pace]\n";
        for (int id : kTools) {
            m_packages[id] = box.PackageBytes({ .id = id, .folder = Folder(id) });
            pace << "/packages/" << id << "_p.dat=" << std::max<size_t>(1, m_packages[id].size() / kPieces) << " "
                 << kPiecePause.count() << "\n";
        }
        box.StartServices(pace.str());
        std::string list;
        for (int id : kTools) {
            box.Publish({ .id = id, .folder = Folder(id) });
            list += (list.empty() ? "" : "|") + std::string("t") + std::to_string(id) + "|" + std::to_string(id) + ":"
                + std::to_string(id - 901);
        }
        m_list = "[UserInfor]\r\nToolsCollection=" + list + "\r\nMyGameCollection=\r\n";
        box.Module().WriteBytes("traviktools/users/tester", m_list);
    }

    std::vector<std::string> DriverArguments() const
    {
        return { TOOL_WORK_DRIVER, box.Module().Native(""), box.Url("/ToolInfo/") };
    }

    std::vector<std::string> LogAfter(size_t skip) const
    {
        std::vector<std::string> lines = box.LogLines("driver.log");
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(std::min(skip, lines.size())));
        return lines;
    }

    // What a kill may leave, checked with the driver gone.
    void CheckWhatIsLeft(const std::vector<std::string>& startLog)
    {
        const std::string list = box.Module().ReadBytes("traviktools/users/tester");
        for (int id : kTools)
            EXPECT_NE(list.find("|" + std::to_string(id) + ":"), std::string::npos) << "tool " << id << " lost from " << list;
        for (int id : kTools) {
            const std::string folder = Folder(id) + "/";
            const std::string package = box.Module().Native(folder + std::to_string(id) + "_p.dat");
            const std::string& served = m_packages[id];
            if (box.Module().Exists(folder + std::to_string(id) + "_p.dat")) {
                EXPECT_EQ(ReadWhole(package), served) << "a package is whole or not there";
            }
            if (box.Module().Exists(folder + std::to_string(id) + "_p.dat.down")) {
                ++m_partialsLeft;
                const std::string partial = ReadWhole(package + ".down");
                EXPECT_EQ(served.compare(0, partial.size(), partial), 0) << "a partial file is the package's start";
            }
            if (box.Module().Exists(folder + "Probe.exe")) {
                EXPECT_EQ(ReadWhole(box.Module().Native(folder + "Probe.exe")), ReadWhole(TOOL_PROBE));
            }
        }
        // The load of that start found the tools as their files were.
        for (const std::string& line : startLog) {
            int id = 0;
            int state = 0;
            if (std::sscanf(line.c_str(), "state %d %d", &id, &state) == 2)
                m_startStates[id] = state;
        }
    }

    ToolWorkFixture box;
    std::map<int, std::string> m_packages;
    std::string m_list;
    std::map<int, int> m_startStates;
    int m_partialsLeft = 0;
};

TEST_F(ToolWorkKill, KillsAtRandomPointsOfTheInstallsLeaveTheBoxWholeAndTheNextStartFinishesThem)
{
    std::mt19937 random(12);
    std::uniform_int_distribution<int> pause(0, 1500);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const size_t before = box.LogLines("driver.log").size();
        // Which tools are installed as this start begins.
        std::map<int, bool> installed;
        for (int id : kTools)
            installed[id] = box.Module().Exists(Folder(id) + "/Probe.exe");
        {
            testsupport::ChildProcess driver(DriverArguments());
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
            driver.Kill();
        }
        CheckWhatIsLeft(LogAfter(before));
        for (const auto& [id, state] : m_startStates) {
            // An installer that a kill left running may finish meanwhile.
            if (installed[id]) {
                EXPECT_EQ(state, ToolState::Installed) << "tool " << id;
            } else if (state == ToolState::Installed) {
                EXPECT_TRUE(box.Module().Exists(Folder(id) + "/Probe.exe")) << "tool " << id;
            }
        }
        m_startStates.clear();
        if (HasFailure())
            return;
    }

    // The kills did fall into downloads.
    EXPECT_GT(m_partialsLeft, 0);

    // A start that is left alone finishes every install.
    const size_t before = box.LogLines("driver.log").size();
    testsupport::ChildProcess driver(DriverArguments());
    ASSERT_TRUE(driver.WaitFor(std::chrono::minutes(3)).has_value());
    int finished = 0;
    for (const std::string& line : LogAfter(before)) {
        int id = 0;
        int result = 0;
        if (std::sscanf(line.c_str(), "result %d %d", &id, &result) == 2) {
            EXPECT_TRUE(result == InstallResult::Installed || result == InstallResult::NothingToDo) << line;
            ++finished;
        }
    }
    EXPECT_EQ(finished, 5);
    CheckWhatIsLeft({});
    for (int id : kTools)
        EXPECT_TRUE(box.Module().Exists(Folder(id) + "/Probe.exe")) << id;
}

} // namespace
} // namespace toolpanel::testing
