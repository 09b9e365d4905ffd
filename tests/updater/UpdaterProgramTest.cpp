// Updater.exe as the box runs it: the host fills the request and starts
// it, the test clicks its buttons through its window channel as a user
// would, the services program serves the update folder, and Updater asks
// the host to exit, replaces the modules and starts the host again. On an
// X display Updater's window is a real one that a user clicks there.

#include "platform/base/CodePage.h"
#include "platform/files/ProfileApi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/dialogs/MessageBox.h"
#include "tests/support/http/LoopbackHttpServer.h"
#include "tests/support/x11/ScreenMatch.h"
#include "tests/support/x11/XClient.h"
#include "tests/support/x11/XServer.h"
#include "tests/updater/UpdaterBox.h"
#include "updater/HostProcess.h"
#include "updater/ModuleTable.h"
#include "updater/UpdateRequest.h"
#include "updater/UpdaterControls.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using testsupport::ProcessEnded;
using testsupport::UpdaterBox;
using testsupport::WaitUntil;


std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

bool Visible(const UpdaterBox& box, int id)
{
    const auto control = box.Control(id);
    return control && control->visible;
}

bool Enabled(const UpdaterBox& box, int id)
{
    const auto control = box.Control(id);
    return control && control->enabled;
}

void ExpectModulesAt(UpdaterBox& box, int version)
{
    for (const ModuleRow& row : kModuleTable) {
        const std::string local = LocalModuleName(row).str();
        EXPECT_TRUE(box.Folder().ReadFile("box/" + local) == box.ModuleContent(local, version)) << local << " is not at version " << version;
    }
}

bool WaitForStatus(const UpdaterBox& box, const std::string& status)
{
    return WaitUntil([&] { return box.StatusText() == status; });
}

// Sets Updater's exit event from outside, as the host would.
void SignalInBox(const UpdaterBox& box, const char* event)
{
    const char* previous = std::getenv("TRAVIK_KERNEL_OBJECTS");
    const std::string saved = previous ? previous : "";
    setenv("TRAVIK_KERNEL_OBJECTS", box.Folder().Native("objects").c_str(), 1);
    EXPECT_TRUE(SignalNamedEvent(event));
    if (previous)
        setenv("TRAVIK_KERNEL_OBJECTS", saved.c_str(), 1);
    else
        unsetenv("TRAVIK_KERNEL_OBJECTS");
}

class UpdaterProgramTest : public testing::Test {
protected:
    // Every module at version 1 in the box, version 2 on the server.
    void SetUp() override
    {
        m_box.InstallModules(1);
        m_box.Publish(2);
    }

    // The host started and Updater's window up in `mode`.
    void Open(int mode, const std::string& baseUrl = {})
    {
        m_box.OfferUpdate(mode, baseUrl);
        m_host = m_box.StartHost();
        ASSERT_TRUE(m_box.WaitForUpdaterWindow()) << "Updater showed no window";
    }

    // The box's programs ran clean under the sanitizers of this build.
    void TearDown() override
    {
        m_box.StopHosts();
        for (const std::string& report : m_box.SanitizerReports())
            ADD_FAILURE() << report;
    }

    bool UpdaterEnded() { return WaitUntil([&] { return ProcessEnded(m_box.UpdaterProcess()); }); }

    UpdaterBox m_box { 24 * 1024 };
    std::unique_ptr<testsupport::ChildProcess> m_host;
};

// Upgrade, downloads with progress, success, finish: the host exits, every
// module becomes the new version, the host starts again on them.
TEST_F(UpdaterProgramTest, OptionalUpgradeReplacesEveryModuleAndRestartsTheHost)
{
    // One module comes slowly, so that the combined progress can be seen.
    m_box.WriteServedFile("services.ini", "[Pace]\n/update/Wendlow.dll=2048 60\n");
    Open(UPDATE_OPTIONAL);
    EXPECT_TRUE(Visible(m_box, IDC_UPGRADE));
    EXPECT_TRUE(Visible(m_box, IDC_SKIP));
    EXPECT_FALSE(Visible(m_box, IDC_QUIT_SOFTWARE));
    EXPECT_FALSE(Visible(m_box, IDC_FINISH));
    EXPECT_NE(m_box.Control(IDC_CHANGE_LOG)->text.find(Gbk("修正了下载中断的问题")), std::string::npos);
    m_box.Screenshot("updater_optional");

    ASSERT_TRUE(m_box.ClickButton(IDC_UPGRADE));
    // "正在更新：<done> KB/<total> KB", once a third is done.
    const std::string progress = Gbk("正在更新：");
    ASSERT_TRUE(WaitUntil([&] {
        const std::string status = m_box.StatusText();
        long done = 0;
        long total = 0;
        return status.rfind(progress, 0) == 0 && std::sscanf(status.c_str() + progress.size(), "%ld KB/%ld KB", &done, &total) == 2
            && done * 3 >= total;
    }));
    EXPECT_FALSE(Enabled(m_box, IDC_UPGRADE));
    m_box.Screenshot("updater_downloading");

    ASSERT_TRUE(WaitForStatus(m_box, Gbk("更新成功,点击“完成”将重新启动Travik！")));
    EXPECT_TRUE(Visible(m_box, IDC_FINISH));
    EXPECT_FALSE(Visible(m_box, IDC_UPGRADE));
    EXPECT_FALSE(Visible(m_box, IDC_SKIP));
    m_box.Screenshot("updater_succeeded");

    ASSERT_TRUE(m_box.ClickButton(IDC_FINISH));
    EXPECT_TRUE(m_host->WaitFor(std::chrono::seconds(10)).has_value()) << "the host was not asked to exit";
    ASSERT_TRUE(UpdaterEnded());
    ASSERT_TRUE(WaitUntil([&] { return m_box.HostStarts().size() == 2; }));
    EXPECT_NE(m_box.HostStarts().back().find(" 2"), std::string::npos) << m_box.HostStarts().back();
    ExpectModulesAt(m_box, 2);
    EXPECT_FALSE(m_box.Folder().Exists("box/UpgradeBackup_P"));
}

// Skip ends Updater without a word to the host; nothing changes.
TEST_F(UpdaterProgramTest, SkipLeavesTheBoxAsItWas)
{
    Open(UPDATE_OPTIONAL);
    ASSERT_TRUE(m_box.ClickButton(IDC_SKIP));
    ASSERT_TRUE(UpdaterEnded());
    EXPECT_FALSE(m_host->HasEnded());
    ExpectModulesAt(m_box, 1);
}

// On an X display Updater's window is a real X window, showing what
// Updater composes, and a click on Skip there ends it.
TEST_F(UpdaterProgramTest, OnAnXDisplayTheWindowIsARealXWindowWhereSkipCanBeClicked)
{
    testsupport::XvfbServer server;
    testsupport::XClient x(server.Name());
    x.SetRootBackground(platform::window::automation::kScreenBackground & 0xFFFFFF);
    m_box.ShowOn(server.Name());
    Open(UPDATE_OPTIONAL);
    const testsupport::XShownWindow shown
        = testsupport::WaitUntilXShowsProgramWindow(x, server.Name(), m_box.Session(), m_box.UpdaterProcess(), m_box.Folder().Native());
    ASSERT_EQ(shown.problem, "");
    EXPECT_TRUE(x.ShapeOf(shown.xWindow)) << "its round corners";

    const std::optional<testsupport::WindowFacts> skip = m_box.Control(IDC_SKIP);
    ASSERT_TRUE(skip);
    x.Click((skip->rect.left + skip->rect.right) / 2, (skip->rect.top + skip->rect.bottom) / 2);
    ASSERT_TRUE(UpdaterEnded());
    EXPECT_FALSE(m_host->HasEnded());
    ExpectModulesAt(m_box, 1);
}

// The mandatory mode offers only upgrade and quitting the software; quit
// ends the host too.
TEST_F(UpdaterProgramTest, QuitSoftwareEndsTheHostToo)
{
    Open(UPDATE_MANDATORY);
    EXPECT_TRUE(Visible(m_box, IDC_QUIT_SOFTWARE));
    EXPECT_FALSE(Visible(m_box, IDC_SKIP));
    EXPECT_FALSE(Visible(m_box, IDC_FINISH));
    m_box.Screenshot("updater_mandatory");
    ASSERT_TRUE(m_box.ClickButton(IDC_QUIT_SOFTWARE));
    ASSERT_TRUE(UpdaterEnded());
    EXPECT_TRUE(m_host->WaitFor(std::chrono::seconds(10)).has_value());
    ExpectModulesAt(m_box, 1);
    EXPECT_EQ(m_box.HostStarts().size(), 1u);
}

// While downloading, skip reads "cancel" and asks first; only OK ends.
TEST_F(UpdaterProgramTest, CancelWhileDownloadingAsksFirst)
{
    m_box.WriteServedFile("services.ini", "[Pace]\n/update/Wendlow.dll=1024 200\n");
    Open(UPDATE_OPTIONAL);
    ASSERT_TRUE(m_box.ClickButton(IDC_UPGRADE));
    ASSERT_TRUE(WaitUntil([&] { return m_box.StatusText().rfind(Gbk("正在更新"), 0) == 0; }));
    ASSERT_TRUE(m_box.ClickButton(IDC_SKIP));
    ASSERT_TRUE(WaitUntil([&] { return m_box.MessageBoxes().size() == 1; }));
    EXPECT_EQ(m_box.MessageBoxes().front().text, Gbk("当前程序正在更新Travik，是否确定要退出运行？"));
    m_box.Screenshot("updater_cancel_confirm", true);
    ASSERT_TRUE(m_box.Session().AnswerMessageBox(m_box.MessageBoxes().front().box, IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return m_box.MessageBoxes().empty(); }));
    EXPECT_FALSE(ProcessEnded(m_box.UpdaterProcess()));

    ASSERT_TRUE(m_box.ClickButton(IDC_SKIP));
    ASSERT_TRUE(WaitUntil([&] { return m_box.MessageBoxes().size() == 1; }));
    ASSERT_TRUE(m_box.Session().AnswerMessageBox(m_box.MessageBoxes().front().box, IDOK));
    ASSERT_TRUE(UpdaterEnded());
    EXPECT_FALSE(m_host->HasEnded());
    ExpectModulesAt(m_box, 1);
}

// A mode the updater does not know shows every button and no change log;
// its close button does nothing.
TEST_F(UpdaterProgramTest, AnotherModeValueShowsEveryButton)
{
    Open(7);
    for (int id : { IDC_UPGRADE, IDC_QUIT_SOFTWARE, IDC_FINISH, IDC_SKIP })
        EXPECT_TRUE(Visible(m_box, id)) << id;
    EXPECT_EQ(m_box.Control(IDC_CHANGE_LOG)->text, "");
    m_box.Screenshot("updater_other_mode");
    ASSERT_TRUE(m_box.ClickButton(IDC_CLOSE));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(ProcessEnded(m_box.UpdaterProcess()));
    SignalInBox(m_box, kUpdaterExitEvent);
    ASSERT_TRUE(UpdaterEnded());
    ExpectModulesAt(m_box, 1);
}

// A module that the server keeps failing makes every attempt fail; after
// the fourth the window shows the failure and offers upgrade again.
TEST_F(UpdaterProgramTest, FailingAttemptsEndAfterTheFourth)
{
    m_box.WriteServedFile("services.ini", "[Status]\n/update/Wendlow.dll=503\n");
    Open(UPDATE_OPTIONAL);
    ASSERT_TRUE(m_box.ClickButton(IDC_UPGRADE));
    ASSERT_TRUE(WaitForStatus(m_box, Gbk("更新失败！")));
    EXPECT_TRUE(Enabled(m_box, IDC_UPGRADE));
    EXPECT_FALSE(Visible(m_box, IDC_FINISH));
    m_box.Screenshot("updater_failed");
    SignalInBox(m_box, kUpdaterExitEvent);
    ASSERT_TRUE(UpdaterEnded());
    ExpectModulesAt(m_box, 1);
}

// A module whose content is not what the version list publishes is
// refused every time; nothing of it is staged and nothing is replaced.
TEST_F(UpdaterProgramTest, AModuleWithAWrongDigestIsRefused)
{
    m_box.WriteServedFile("update/Glimmick.dll", m_box.ModuleContent("Glimmick.dll", 3));
    Open(UPDATE_OPTIONAL);
    ASSERT_TRUE(m_box.ClickButton(IDC_UPGRADE));
    ASSERT_TRUE(WaitForStatus(m_box, Gbk("更新失败！")));
    EXPECT_FALSE(m_box.Folder().Exists("box/UpgradeBackup_P/Glimmick.dll.tmp"));
    EXPECT_FALSE(m_box.Folder().Exists("box/UpgradeBackup_P/Glimmick.dll.tmp.down"));
    EXPECT_TRUE(m_box.Folder().Exists("box/UpgradeBackup_P/Wendlow.dll.tmp"));
    SignalInBox(m_box, kUpdaterExitEvent);
    ASSERT_TRUE(UpdaterEnded());
    ExpectModulesAt(m_box, 1);
}

// The silent mode shows nothing, stages every module under its own name,
// writes the marker once all are verified, and ends.
TEST_F(UpdaterProgramTest, SilentModeStagesTheModulesWithTheMarker)
{
    m_box.Folder().WriteFile("box/UpgradeBackup/Sqelth.exe.down", "a partial file of an earlier run");
    m_box.OfferUpdate(UPDATE_SILENT);
    m_host = m_box.StartHost();
    ASSERT_TRUE(WaitUntil([&] { return m_box.Folder().Exists("box/UpgradeBackup/travik_s.backup"); }));
    EXPECT_FALSE(m_box.WaitForUpdaterWindow(std::chrono::milliseconds(300)));
    const CString marker(m_box.Folder().System("box/UpgradeBackup/travik_s.backup"));
    EXPECT_EQ(GetPrivateProfileInt("SUpgrade", "Key", 0, marker), 1u);
    for (const ModuleRow& row : kModuleTable) {
        const std::string local = LocalModuleName(row).str();
        EXPECT_EQ(m_box.Folder().ReadFile("box/UpgradeBackup/" + local), m_box.ModuleContent(local, 2)) << local;
    }
    EXPECT_FALSE(m_box.Folder().Exists("box/UpgradeBackup/Sqelth.exe.down"));
    ExpectModulesAt(m_box, 1);
    EXPECT_FALSE(m_host->HasEnded());
}

// Started without a request, Updater shows nothing and ends at once.
TEST_F(UpdaterProgramTest, WithoutARequestNothingShows)
{
    testsupport::ChildProcess updater({ m_box.Folder().Native("box/Updater.exe") }, m_box.Environment(),
        m_box.Folder().Native("box"));
    EXPECT_TRUE(updater.WaitFor(std::chrono::seconds(10)).has_value());
    EXPECT_TRUE(m_box.Session().Processes().empty());
}

// The change log is fetched for the visible modes only; every attempt
// fetches the version list again, and after the fourth failed one the
// window shows the failure.
TEST_F(UpdaterProgramTest, RequestsOfTheVisibleAndTheSilentModes)
{
    testsupport::LoopbackHttpServer server;
    server.Route("/u/Ostrell.dll", testsupport::HttpReply::File("log\r\n", 1'790'000'000));
    server.Route("/u/Quenmark.dll", testsupport::HttpReply::Status(503, "Unavailable"));
    Open(UPDATE_OPTIONAL, server.Url("/u/"));
    ASSERT_TRUE(m_box.ClickButton(IDC_UPGRADE));
    ASSERT_TRUE(WaitForStatus(m_box, Gbk("更新失败！")));
    const auto count = [&](const std::string& path) {
        int n = 0;
        for (const auto& request : server.Requests())
            n += request.path == path;
        return n;
    };
    EXPECT_EQ(count("/u/Ostrell.dll"), 1);
    EXPECT_EQ(count("/u/Quenmark.dll"), 4);
    SignalInBox(m_box, kUpdaterExitEvent);
    ASSERT_TRUE(UpdaterEnded());
    m_host->Kill();

    // Silent: no change log; a failed list ends the run without a marker
    // once the fourth attempt failed, also without the marker of an
    // earlier run.
    server.ClearRequests();
    m_box.Folder().WriteFile("box/UpgradeBackup/travik_s.backup", "[SUpgrade]\r\nKey=1\r\n");
    m_box.OfferUpdate(UPDATE_SILENT, server.Url("/u/"));
    m_host = m_box.StartHost();
    ASSERT_TRUE(WaitUntil([&] { return count("/u/Quenmark.dll") == 4; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(count("/u/Ostrell.dll"), 0);
    EXPECT_FALSE(m_box.Folder().Exists("box/UpgradeBackup/travik_s.backup"));
}

// A module another process holds ends as the new module; its old file,
// moved aside, is deleted a second after the host was started again.
TEST_F(UpdaterProgramTest, AHeldModuleIsReplacedAndItsOldFileDeletedLater)
{
    Open(UPDATE_OPTIONAL);
    ASSERT_TRUE(m_box.ClickButton(IDC_UPGRADE));
    ASSERT_TRUE(WaitUntil([&] { return Visible(m_box, IDC_FINISH); }));
    const pid_t updater = m_box.UpdaterProcess();
    ASSERT_TRUE(m_box.Session().SetFileInUse(updater, m_box.ModuleFolder() + "TravikInfo.exe", true));
    ASSERT_TRUE(m_box.ClickButton(IDC_FINISH));
    ASSERT_TRUE(WaitUntil([&] { return m_box.Folder().Exists("box/TravikInfo.exe.del"); }));
    EXPECT_EQ(m_box.Folder().ReadFile("box/TravikInfo.exe"), m_box.ModuleContent("TravikInfo.exe", 2));
    // The other process lets go of it before the second is up.
    ASSERT_TRUE(m_box.Session().SetFileInUse(updater, m_box.ModuleFolder() + "TravikInfo.exe.del", false));
    ASSERT_TRUE(UpdaterEnded());
    EXPECT_FALSE(m_box.Folder().Exists("box/TravikInfo.exe.del"));
    ExpectModulesAt(m_box, 2);
}

// The exit event closes Updater at once, also while it downloads, and
// nothing is replaced.
TEST_F(UpdaterProgramTest, TheExitEventClosesUpdaterWhileItDownloads)
{
    m_box.WriteServedFile("services.ini", "[Pace]\n/update/Wendlow.dll=1024 200\n");
    Open(UPDATE_OPTIONAL);
    ASSERT_TRUE(m_box.ClickButton(IDC_UPGRADE));
    ASSERT_TRUE(WaitUntil([&] { return m_box.StatusText().rfind(Gbk("正在更新"), 0) == 0; }));
    SignalInBox(m_box, kUpdaterExitEvent);
    ASSERT_TRUE(UpdaterEnded());
    EXPECT_TRUE(m_box.MessageBoxes().empty());
    EXPECT_FALSE(m_host->HasEnded());
    ExpectModulesAt(m_box, 1);
}

// Finish after the host has gone: the modules are replaced and the host is
// started at once.
TEST_F(UpdaterProgramTest, FinishAfterTheHostHasGone)
{
    Open(UPDATE_MANDATORY);
    ASSERT_TRUE(m_box.ClickButton(IDC_UPGRADE));
    ASSERT_TRUE(WaitUntil([&] { return Visible(m_box, IDC_FINISH); }));
    m_host->Kill();
    ASSERT_TRUE(m_box.ClickButton(IDC_FINISH));
    ASSERT_TRUE(UpdaterEnded());
    ASSERT_TRUE(WaitUntil([&] { return m_box.HostStarts().size() == 2; }));
    ExpectModulesAt(m_box, 2);
}

} // namespace
