// Updater killed with SIGKILL at random points of the replacement, 100
// times: every module is afterwards its old or its new version, whole; the
// one moment that can leave a module's name free (between moving a held
// module aside and renaming its complete new copy into place) leaves that
// copy beside it, and the next run puts it in place before its window
// opens. Each run starts from what the kill before it left; a last run
// finishes the update and starts the host again on the new modules.
//
// Four boxes run side by side, each with its own folders, services and
// named objects, 25 rounds each (5 in the sanitizer builds). Kills follow the replacement as it runs:
// most come at a random point after its first new module, over the time
// a whole replacement took in a first, unkilled run.

#include "tests/support/soak/SoakRounds.h"
#include "tests/updater/UpdaterBox.h"
#include "updater/ModuleTable.h"
#include "updater/UpdateRequest.h"
#include "updater/UpdaterControls.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

namespace {

using testsupport::ProcessEnded;
using testsupport::UpdaterBox;
using testsupport::WaitUntil;

constexpr int kLanes = 4;
constexpr int kRoundsPerLane = testsupport::SoakRounds(25);

struct LaneReport {
    int rounds = 0;
    int killedMidway = 0; // some modules new, some old
    int recoveredByNextRun = 0;
    std::vector<std::string> failures;
};

class Lane {
public:
    explicit Lane(unsigned seed)
        : m_random(seed)
    {
        m_box.InstallModules(1);
        m_box.Publish(2);
        for (const ModuleRow& row : kModuleTable) {
            const std::string local = LocalModuleName(row).str();
            m_versions[local] = { m_box.ModuleContent(local, 1), m_box.ModuleContent(local, 2) };
        }
    }

    // Each round's run is also the next run of the round before: it starts
    // from what the kill left.
    LaneReport Run()
    {
        LaneReport report;
        Calibrate(report);
        for (int round = 0; round < kRoundsPerLane && report.failures.empty(); ++round) {
            ++report.rounds;
            RunRound(round, report);
        }
        if (report.failures.empty())
            FinishTheUpdate(report);
        m_box.StopHosts();
        for (const std::string& text : m_box.SanitizerReports())
            report.failures.push_back(text);
        return report;
    }

private:
    void Fail(LaneReport& report, const std::string& what) { report.failures.push_back(what); }

    const std::string& Version(const std::string& local, int version) const
    {
        const auto& versions = m_versions.at(local);
        return version == 1 ? versions.first : versions.second;
    }

    // The old version, and nothing else but Updater, in the module folder.
    void Reset()
    {
        m_box.StopHosts();
        const std::filesystem::path folder = m_box.Folder().Native("box");
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename() != "Updater.exe")
                std::filesystem::remove_all(entry.path());
        }
        m_box.InstallModules(1);
    }

    // Updater's window through a fresh host: its process, or 0.
    pid_t OpenUpdater(std::unique_ptr<testsupport::ChildProcess>& host)
    {
        m_box.StopHosts();
        m_box.OfferUpdate(UPDATE_OPTIONAL);
        host = m_box.StartHost();
        return m_box.WaitForUpdaterWindow() ? m_box.UpdaterProcess() : 0;
    }

    // Upgrade, wait for the success, finish, and wait until the host has
    // ended: the replacement starts then.
    bool UpgradeUntilTheHostEnds(testsupport::ChildProcess& host)
    {
        if (!m_box.ClickButton(IDC_UPGRADE) || !WaitUntil([&] { const auto f = m_box.Control(IDC_FINISH); return f && f->visible; }))
            return false;
        return m_box.ClickButton(IDC_FINISH) && host.WaitFor();
    }

    // Every module old or new and whole, or missing with its complete new
    // copy beside it. Counts the missing ones.
    bool ModulesWhole(int& recoverable, std::string& problem) const
    {
        recoverable = 0;
        for (const ModuleRow& row : kModuleTable) {
            const std::string local = LocalModuleName(row).str();
            const std::string path = "box/" + local;
            if (m_box.Folder().Exists(path)) {
                const std::string content = m_box.Folder().ReadFile(path);
                if (content != Version(local, 1) && content != Version(local, 2)) {
                    problem = local + " is neither version, whole";
                    return false;
                }
            } else if (m_box.Folder().Exists(path + ".new") && m_box.Folder().ReadFile(path + ".new") == Version(local, 2)) {
                ++recoverable;
            } else {
                problem = local + " is missing";
                return false;
            }
        }
        return true;
    }

    int ModulesAt(int version) const
    {
        int count = 0;
        for (const ModuleRow& row : kModuleTable) {
            const std::string local = LocalModuleName(row).str();
            count += m_box.Folder().ReadFile("box/" + local) == Version(local, version);
        }
        return count;
    }

    // The modules whose file has the new version's size (the versions
    // differ in length), read without reading the files.
    int ModulesSizedNew() const
    {
        int count = 0;
        for (const ModuleRow& row : kModuleTable) {
            const std::string local = LocalModuleName(row).str();
            std::error_code error;
            count += std::filesystem::file_size(m_box.Folder().Native("box/" + local), error) == Version(local, 2).size();
        }
        return count;
    }

    // A run without a kill measures how long the replacement takes, from
    // its first new module to its last, and how long after the host's end
    // it starts.
    void Calibrate(LaneReport& report)
    {
        Reset();
        std::unique_ptr<testsupport::ChildProcess> host;
        const pid_t updater = OpenUpdater(host);
        if (!updater || !UpgradeUntilTheHostEnds(*host))
            return Fail(report, "calibration: the update did not run");
        const auto start = std::chrono::steady_clock::now();
        const int first = MicrosecondsUntilMoreNew(0, start);
        const int all = static_cast<int>(kModuleTable.size());
        while (ModulesSizedNew() < all && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        m_lead = first;
        m_span = std::max(500, Since(start) - first);
        WaitUntil([&] { return m_box.HostStarts().size() >= 2; });
        kill(updater, SIGKILL);
        Reset();
    }

    static int Since(std::chrono::steady_clock::time_point start)
    {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    }

    // Waits until more than `already` modules have the new version's size;
    // the microseconds since `start` (10 s at most).
    int MicrosecondsUntilMoreNew(int already, std::chrono::steady_clock::time_point start) const
    {
        while (ModulesSizedNew() <= already && Since(start) < 10'000'000)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        return Since(start);
    }

    void RunRound(int round, LaneReport& report)
    {
        const std::string name = "round " + std::to_string(round) + ": ";
        if (ModulesAt(2) == static_cast<int>(kModuleTable.size()))
            Reset();
        std::unique_ptr<testsupport::ChildProcess> host;
        const pid_t updater = OpenUpdater(host);
        if (!updater)
            return Fail(report, name + "no window");
        // The run that follows a kill has put every module in place before
        // its window opens.
        for (const ModuleRow& row : kModuleTable) {
            if (!m_box.Folder().Exists("box/" + LocalModuleName(row).str()))
                return Fail(report, name + LocalModuleName(row).str() + " is missing at the next run");
        }
        // Other programs hold two modules in most rounds, so that the
        // replacement moves them aside.
        if (round % 4 != 0) {
            m_box.Session().SetFileInUse(updater, m_box.ModuleFolder() + "Glimmick.dll", true);
            m_box.Session().SetFileInUse(updater, m_box.ModuleFolder() + "TravikInfo.exe", true);
        }
        const int alreadyNew = ModulesSizedNew();
        if (!UpgradeUntilTheHostEnds(*host))
            return Fail(report, name + "the update did not run");
        // Most kills fall while the modules change: after the first new one,
        // at a random point of the replacement's length; the others at a
        // random point between the host's end and the first change.
        const auto hostEnded = std::chrono::steady_clock::now();
        if (round % 8 == 7) {
            std::uniform_int_distribution<int> before(0, m_lead);
            std::this_thread::sleep_for(std::chrono::microseconds(before(m_random)));
        } else {
            MicrosecondsUntilMoreNew(alreadyNew, hostEnded);
            std::uniform_int_distribution<int> during(0, m_span);
            std::this_thread::sleep_for(std::chrono::microseconds(during(m_random)));
        }
        kill(updater, SIGKILL);
        WaitUntil([&] { return ProcessEnded(updater); });

        int recoverable = 0;
        std::string problem;
        if (!ModulesWhole(recoverable, problem))
            return Fail(report, name + problem);
        const int fresh = ModulesAt(2);

        report.killedMidway += fresh > 0 && fresh + recoverable < static_cast<int>(kModuleTable.size());
        report.recoveredByNextRun += recoverable > 0;
    }

    // The last run is not killed: it finishes the update and starts the
    // host on the new modules.
    void FinishTheUpdate(LaneReport& report)
    {
        if (ModulesAt(2) == static_cast<int>(kModuleTable.size()))
            Reset();
        std::unique_ptr<testsupport::ChildProcess> host;
        const pid_t updater = OpenUpdater(host);
        const std::size_t starts = m_box.HostStarts().size();
        if (!updater || !UpgradeUntilTheHostEnds(*host))
            return Fail(report, "last run: the update did not run");
        if (!WaitUntil([&] { return m_box.HostStarts().size() > starts; }))
            return Fail(report, "last run: the host was not started again");
        if (ModulesAt(2) != static_cast<int>(kModuleTable.size()))
            return Fail(report, "last run: not every module is new");
        kill(updater, SIGKILL);
    }

    UpdaterBox m_box { 64 * 1024 };
    // Each module's versions 1 and 2, made once.
    std::map<std::string, std::pair<std::string, std::string>> m_versions;
    std::mt19937 m_random;
    // Microseconds from the host's end to the first new module, and from
    // it to the last.
    int m_lead = 0;
    int m_span = 0;
};

TEST(UpdaterKill, EveryModuleStaysWholeWhenTheReplacementIsKilled)
{
    std::vector<LaneReport> reports(kLanes);
    std::vector<std::thread> lanes;
    for (int i = 0; i < kLanes; ++i) {
        lanes.emplace_back([&reports, i] {
            try {
                reports[i] = Lane(20261216u + static_cast<unsigned>(i)).Run();
            } catch (const std::exception& error) {
                reports[i].failures.push_back(error.what());
            }
        });
    }
    for (std::thread& lane : lanes)
        lane.join();
    int rounds = 0;
    int midway = 0;
    int recovered = 0;
    for (const LaneReport& report : reports) {
        for (const std::string& failure : report.failures)
            ADD_FAILURE() << failure;
        rounds += report.rounds;
        midway += report.killedMidway;
        recovered += report.recoveredByNextRun;
    }
    EXPECT_EQ(rounds, kLanes * kRoundsPerLane);
    // The kills fall inside the replacement often enough to mean something.
    EXPECT_GT(midway, rounds / 20) << "kills that left old and new modules side by side";
    std::printf("%d rounds: %d killed with old and new modules side by side, %d left a new copy to put in place\n",
        rounds, midway, recovered);
}

} // namespace
