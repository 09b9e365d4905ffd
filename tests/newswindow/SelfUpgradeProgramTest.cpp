// The silent self-upgrade on the program as the box starts it: staged files
// installed at start, the program's own file handed over to its staged copy,
// the staging folder's lifetime, and SIGKILL at random points while applying:
// every module file is afterwards the old one or the new one, whole, and the
// next start finishes the job.

#include "tests/support/process/ChildProcess.h"
#include "tests/newswindow/InfoProgram.h"
#include "tests/support/soak/SoakRounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

using testsupport::InfoProgram;
using testsupport::UtcSeconds;

const std::int64_t kDay = 24 * 60 * 60;
const std::int64_t kFirstDay = UtcSeconds(2014, 3, 4, 9, 0);
constexpr int kPlainModules = 20;
constexpr int kPackedModules = 10;
constexpr size_t kModuleBytes = 16 * 1024;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<missing>");
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Content(const std::string& version, const std::string& name)
{
    std::string text = version + ":" + name + ":";
    text.resize(kModuleBytes, version[0]);
    return text;
}

class SelfUpgradeProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::BecomeSubreaper(); }

    void SetUp() override
    {
        // Both versions are the program with a tail of their own, kept once
        // and linked into place, so that a round writes no program file.
        const std::string program = ReadBytes(m_program.Module("TravikInfo.exe"));
        m_oldProgram = program + "\nold program version\n";
        m_newProgram = program + "\nnew program version\n";
        WriteBytes(m_program.Folder().Native("program.old"), m_oldProgram);
        WriteBytes(m_program.Folder().Native("program.new"), m_newProgram);
        fs::permissions(m_program.Folder().Native("program.old"), fs::perms::owner_all);
        fs::permissions(m_program.Folder().Native("program.new"), fs::perms::owner_all);
        for (int n = 0; n < kPlainModules; ++n)
            m_plain.push_back(n % 2 ? "plugin/p" + std::to_string(n) + ".dll" : "a" + std::to_string(n) + ".dll");
        for (int n = 0; n < kPackedModules; ++n)
            m_packed.push_back("packed/k" + std::to_string(n) + ".dat");
        // The staged archive, made once by Python's zipfile.
        std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n";
        for (const std::string& name : m_packed)
            script += "z.writestr('" + name + "', open(sys.argv[2] + '/" + name + "','rb').read())\n";
        for (const std::string& name : m_packed)
            WriteBytes(m_program.Folder().Native("new/" + name), Content("new", name));
        ASSERT_EQ(testsupport::RunToEnd({ "python3", "-c", script, m_program.Folder().Native("pack.zip"),
                      m_program.Folder().Native("new") }),
            0);
    }

    // Old modules in place, new ones staged with the marker.
    void Prepare(bool stageProgram)
    {
        fs::remove_all(m_program.Module("UpgradeBackup"));
        for (const std::string& name : m_plain) {
            WriteBytes(m_program.Module(name), Content("old", name));
            WriteBytes(m_program.Module("UpgradeBackup/" + name), Content("new", name));
        }
        for (const std::string& name : m_packed)
            WriteBytes(m_program.Module(name), Content("old", name));
        fs::copy_file(m_program.Folder().Native("pack.zip"),
            m_program.Module("UpgradeBackup/pack.toolsilentupgradeNeedZip"));
        fs::remove(m_program.Module("TravikInfo.exe"));
        fs::create_hard_link(m_program.Folder().Native("program.old"), m_program.Module("TravikInfo.exe"));
        if (stageProgram)
            fs::create_hard_link(m_program.Folder().Native("program.new"), m_program.Module("UpgradeBackup/TravikInfo.exe"));
        WriteBytes(m_program.Module("UpgradeBackup/travik_s.backup"), "[SUpgrade]\r\nKey=1\r\n");
    }

    // Each module is the old one or the new one, whole; `allNew` asks for
    // the new ones only.
    void ExpectModules(bool allNew, bool programStaged)
    {
        for (const std::string& name : m_plain) {
            const std::string bytes = ReadBytes(m_program.Module(name));
            EXPECT_TRUE(bytes == Content("new", name) || (!allNew && bytes == Content("old", name))) << name;
        }
        for (const std::string& name : m_packed) {
            const std::string bytes = ReadBytes(m_program.Module(name));
            EXPECT_TRUE(bytes == Content("new", name) || (!allNew && bytes == Content("old", name))) << name;
        }
        const std::string program = ReadBytes(m_program.Module("TravikInfo.exe"));
        if (programStaged)
            EXPECT_TRUE(program == m_newProgram || (!allNew && program == m_oldProgram));
        else
            EXPECT_TRUE(program == m_oldProgram);
        EXPECT_FALSE(fs::exists(m_program.Module("pack.toolsilentupgradeNeedZip")));
    }

    // Starts the program on `day` and waits until it shows its window
    // (then ends it) or until it and every program it started have ended.
    bool RunStart(std::int64_t clock)
    {
        auto started = m_program.Start({ m_program.StartKeyword() }, clock);
        const bool shown = m_program.WaitForWindow(*started);
        if (shown)
            started->KillGroup();
        else
            EXPECT_EQ(started->WaitFor(), 0);
        EXPECT_TRUE(testsupport::WaitForAllDescendants());
        return shown;
    }

    InfoProgram m_program;
    std::string m_oldProgram;
    std::string m_newProgram;
    std::vector<std::string> m_plain;
    std::vector<std::string> m_packed;
};

TEST_F(SelfUpgradeProgram, StagedFilesAreInstalledBeforeTheWindowShows)
{
    Prepare(false);
    EXPECT_TRUE(RunStart(kFirstDay));
    ExpectModules(true, false);
    EXPECT_FALSE(fs::exists(m_program.Module("UpgradeBackup")));
    EXPECT_FALSE(fs::exists(m_program.Module("travik_s.backup")));
}

TEST_F(SelfUpgradeProgram, AStagingFolderWithoutTheMarkerIsThrownAway)
{
    for (const char* marker : { "", "[SUpgrade]\r\nKey=2\r\n" }) {
        SCOPED_TRACE(marker);
        Prepare(false);
        WriteBytes(m_program.Module("UpgradeBackup/travik_s.backup"), marker);
        m_program.SetStamp("");
        EXPECT_TRUE(RunStart(kFirstDay));
        EXPECT_EQ(ReadBytes(m_program.Module(m_plain[0])), Content("old", m_plain[0]));
        EXPECT_FALSE(fs::exists(m_program.Module("UpgradeBackup")));
    }
}

TEST_F(SelfUpgradeProgram, TheProgramsOwnFileIsInstalledByItsStagedCopy)
{
    Prepare(true);
    // The staged copy installs and starts the installed program, which meets
    // the daily gate that this start passed already today.
    EXPECT_FALSE(RunStart(kFirstDay));
    ExpectModules(true, true);
    EXPECT_FALSE(fs::exists(m_program.Module("UpgradeBackup/travik_s.backup")));
    EXPECT_FALSE(fs::exists(m_program.Module("travik_s.backup")));
    // The next day's start finds no marker and removes the staging folder.
    EXPECT_TRUE(RunStart(kFirstDay + kDay));
    EXPECT_FALSE(fs::exists(m_program.Module("UpgradeBackup")));
    ExpectModules(true, true);
}

TEST_F(SelfUpgradeProgram, TheToolUpdatersDeleteListRunsWhenTheCommandLineAsksForIt)
{
    WriteBytes(m_program.Module("old.dll"), "x");
    WriteBytes(m_program.Folder().Native("outside.dll"), "x");
    const std::string list = m_program.Folder().System("box/old.dll") + "\r\n" + m_program.Folder().System("outside.dll")
        + "\r\n";
    WriteBytes(m_program.Module("ToolDelFile.key"), list);
    auto without = m_program.Start({ m_program.StartKeyword() }, kFirstDay);
    ASSERT_TRUE(m_program.WaitForWindow(*without));
    without->KillGroup();
    EXPECT_TRUE(fs::exists(m_program.Module("old.dll")));

    auto with = m_program.Start({ m_program.StartKeyword(), "UnSilent_ToolRunCommand:" }, kFirstDay + kDay);
    ASSERT_TRUE(m_program.WaitForWindow(*with));
    with->KillGroup();
    EXPECT_FALSE(fs::exists(m_program.Module("old.dll")));
    EXPECT_TRUE(fs::exists(m_program.Folder().Native("outside.dll")));
    EXPECT_FALSE(fs::exists(m_program.Module("ToolDelFile.key")));
}

// The hundred rounds in four runs that can go side by side.
class KilledWhileApplying : public SelfUpgradeProgram, public ::testing::WithParamInterface<int> { };
constexpr int kRunsOfRounds = 4;
constexpr int kRoundsPerRun = testsupport::SoakRounds(25);

TEST_P(KilledWhileApplying, EveryModuleStaysWholeAndTheNextStartFinishesTheJob)
{
    // How long an undisturbed apply takes, for each way of installing.
    std::chrono::microseconds span[2];
    for (int programStaged = 0; programStaged < 2; ++programStaged) {
        Prepare(programStaged);
        m_program.SetStamp("");
        const auto start = std::chrono::steady_clock::now();
        RunStart(kFirstDay);
        span[programStaged] = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    }

    std::mt19937 random(20140304 + GetParam());
    std::int64_t clock = kFirstDay + kDay;
    for (int round = 0; round < kRoundsPerRun; ++round) {
        const bool programStaged = round % 2 == 1;
        SCOPED_TRACE(round);
        Prepare(programStaged);
        auto started = m_program.Start({ m_program.StartKeyword() }, clock);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long>(0, span[programStaged].count())(random)));
        started->KillGroup();
        ASSERT_TRUE(testsupport::WaitForAllDescendants());
        ExpectModules(false, programStaged);

        // The next start is on the next day, as the daily gate wants; the
        // installed program that a staged copy starts may meet it again.
        clock += kDay;
        RunStart(clock);
        if (fs::exists(m_program.Module("UpgradeBackup/travik_s.backup"))) {
            clock += kDay;
            RunStart(clock);
        }
        ExpectModules(true, programStaged);
        EXPECT_FALSE(fs::exists(m_program.Module("UpgradeBackup/travik_s.backup")));
        clock += kDay;
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(SelfUpgradeProgram, KilledWhileApplying, ::testing::Range(0, kRunsOfRounds));

} // namespace
