// The demo catalogue as the box uses it: made by its script, served by the
// services program, its entries read by the tool catalogue, its packages
// fetched over their download lines and run as the panel runs them, its
// tools' windows shown and closed as a user closes them.

#include "net/download/HttpDownload.h"
#include "net/helpers/LaunchProgram.h"
#include "platform/base/CodePage.h"
#include "platform/files/FileApi.h"
#include "platform/files/PathMapping.h"
#include "platform/files/ProfileApi.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Wait.h"
#include "platform/window/automation/RemoteAutomation.h"
#include "toolpanel/CatalogueFiles.h"
#include "toolpanel/GameFrameConfig.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolEntryFile.h"
#include "toolpanel/ToolRegistry.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/files/TestRegistry.h"
#include "tests/support/process/ChildProcess.h"
#include "tests/support/process/Waiting.h"
#include "tests/support/sanitizers/LibrarySuppressions.h"
#include "tests/support/services/ServicesProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <memory>

namespace {

using platform::window::automation::remote::Session;
using testsupport::WaitUntil;

constexpr int kFirstTool = 11;
constexpr int kLastTool = 22;
constexpr int kBrokenLineTool = 13;
constexpr int kArchiveTool = 15;
constexpr int kWebGame = 16;
constexpr int kFlashGame = 17;

std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

std::string Native(const CString& systemPath)
{
    return platform::NativePath(systemPath.view());
}

// Starts a program as the panel starts packages and tools, and waits for
// its end: its exit code, or -1 when it did not start.
int RunToItsEnd(const CString& path)
{
    HANDLE process = nullptr;
    if (!LaunchProgram(path, process, "") || !process)
        return -1;
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
}

class DemoCatalogueTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_folder.Native("journal"));
        // The script and the programs it and the test start take the
        // sanitizers' settings from the environment they inherit.
        std::filesystem::create_directories(m_folder.Native("sanitizers"));
        for (const std::string& entry : testsupport::SanitizerEnvironment(m_folder.Native("sanitizers"))) {
            const std::size_t equals = entry.find('=');
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        ASSERT_EQ(MakeCatalogue({ "settings", "--data", m_folder.Native("served") }), 0);
        m_services = std::make_unique<testsupport::ServicesProcess>(m_folder.Native("served"), m_folder.Native("journal"));
        ASSERT_EQ(MakeCatalogue({ "catalogue", "--programs", DEMO_PROGRAMS, "--data", m_folder.Native("served"), "--box",
                      m_folder.Native("box"), "--base-url", m_services->Url("") }),
            0);
        m_catalogue = std::make_unique<toolpanel::ToolCatalogue>(CString(m_folder.System("box").c_str()) + "\\");
        toolpanel::ConnectToSystemRegistry(*m_catalogue);
        // What fetching an entry does: the served entry folder, copied.
        m_catalogue->SetEntryFetcher([this](int32_t id) {
            std::error_code error;
            std::filesystem::create_directories(m_folder.Native("box/traviktools/nimbetskin"), error);
            std::filesystem::copy(m_folder.Native("served/ToolInfo/" + std::to_string(id)),
                m_folder.Native("box/traviktools/nimbetskin/" + std::to_string(id)),
                std::filesystem::copy_options::recursive, error);
            return error ? toolpanel::EntryFetch::NotOnServer : toolpanel::EntryFetch::Fetched;
        });
    }

    void TearDown() override
    {
        for (const std::string& report : testsupport::SanitizerReports(m_folder.Native("sanitizers")))
            ADD_FAILURE() << report;
    }

    static int MakeCatalogue(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), MAKE_CATALOGUE_SCRIPT);
        return testsupport::RunProgram(arguments).exitCode;
    }

    // The panel's download: each line in turn until one gives the package.
    // The result of every line tried.
    std::vector<int> DownloadPackage(int id)
    {
        std::vector<int> results;
        MakeSureDirectoryPathExists(m_catalogue->GetToolPackagePath(id));
        for (const CString& line : m_catalogue->GetToolDownloadUrls(id)) {
            CHttpDownload download;
            results.push_back(download.Download(line, m_catalogue->GetToolPackagePath(id), FALSE));
            if (results.back() == 0)
                break;
        }
        return results;
    }

    // Downloaded, run, waited for and removed, as an install does.
    void Install(int id)
    {
        ASSERT_EQ(DownloadPackage(id).back(), 0) << "tool " << id;
        const CString package = m_catalogue->GetToolPackagePath(id);
        ASSERT_EQ(RunToItsEnd(package), 0) << "package of tool " << id;
        DeleteFile(package);
    }

    // The tool's window, once its program shows it.
    std::optional<platform::window::automation::remote::WindowFacts> WindowOf(pid_t process)
    {
        std::optional<platform::window::automation::remote::WindowFacts> window;
        WaitUntil([&] { return (window = m_session.FindTopLevel(process, "TravikDemoTool", "")) && window->visible; });
        return window;
    }

    testsupport::TestRegistry m_registry;
    testsupport::TempFolder m_folder;
    std::unique_ptr<testsupport::ServicesProcess> m_services;
    std::unique_ptr<toolpanel::ToolCatalogue> m_catalogue;
    Session m_session;
};

TEST_F(DemoCatalogueTest, EveryToolInstallsFromItsDownloadLinesAndIsThenFoundInstalled)
{
    for (int id = kFirstTool; id <= kLastTool; ++id) {
        SCOPED_TRACE("tool " + std::to_string(id));
        ASSERT_NE(m_catalogue->AddCatalogueTool(id, 0), -1);
        EXPECT_FALSE(m_catalogue->GetToolName(id).IsEmpty());
        EXPECT_TRUE(std::filesystem::exists(Native(m_catalogue->GetToolIconPath(id))));
        EXPECT_EQ(m_catalogue->GetCatalogueToolState(id), 1);

        const std::vector<int> results = DownloadPackage(id);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back(), 0);
        // Only the one tool's first line fails, and the next one serves.
        EXPECT_EQ(results.size(), id == kBrokenLineTool ? 2u : 1u);
        const CString package = m_catalogue->GetToolPackagePath(id);
        ASSERT_EQ(RunToItsEnd(package), 0);
        DeleteFile(package);

        EXPECT_TRUE(m_catalogue->IsToolInstalled(id));
        toolpanel::CheckToolVersion(*m_catalogue, id);
        EXPECT_EQ(m_catalogue->GetToolUpgradeKind(id), 0) << "installed version and catalogue agree";
        if (id != kArchiveTool) {
            EXPECT_TRUE(m_catalogue->ToolExeExists(id));
        }
    }
    // The installers record where they installed.
    const std::filesystem::path program = Native(m_catalogue->GetToolExePath(kFirstTool));
    const CString spec = "HKEY_LOCAL_MACHINE\\SOFTWARE\\TravikDemo\\" + CString(program.stem().string()) + "&InstallDir|";
    EXPECT_EQ(toolpanel::ReadToolRegistryValue(spec), platform::SystemPath(program.parent_path().string()) + "\\");
}

TEST_F(DemoCatalogueTest, ArchiveToolInstallsThroughItsUnpackerAndItsUninstallerRemovesIt)
{
    ASSERT_NE(m_catalogue->AddCatalogueTool(kArchiveTool, 0), -1);
    Install(kArchiveTool);
    ASSERT_TRUE(m_catalogue->IsToolInstalled(kArchiveTool));
    EXPECT_FALSE(m_catalogue->ToolExeExists(kArchiveTool)) << "the unpacker has not run yet";

    ASSERT_EQ(RunToItsEnd(m_catalogue->GetToolDeCompressionPath(kArchiveTool)), 0);
    toolpanel::LocateInstalledTool(*m_catalogue, kArchiveTool);
    // Outside the tool tree, in the folder its installer chose.
    const std::filesystem::path program = Native(m_catalogue->GetToolExePath(kArchiveTool));
    EXPECT_EQ(program.parent_path().parent_path(), m_folder.Native("box/Programs"));
    EXPECT_TRUE(m_catalogue->ToolExeExists(kArchiveTool));
    const CString uninstaller = m_catalogue->GetToolUninstallPath(kArchiveTool);
    EXPECT_EQ(Native(uninstaller), (program.parent_path() / "uninst.exe").string());

    ASSERT_EQ(RunToItsEnd(uninstaller), 0);
    EXPECT_FALSE(std::filesystem::exists(program.parent_path()));
    toolpanel::LocateInstalledTool(*m_catalogue, kArchiveTool);
    EXPECT_FALSE(m_catalogue->ToolExeExists(kArchiveTool));
    EXPECT_TRUE(m_catalogue->GetToolExePath(kArchiveTool).IsEmpty()) << "the registry value is gone";
}

// A plain tool, the web game's frame and the flash player, each showing
// what it runs, until the user closes it.
TEST_F(DemoCatalogueTest, ToolsShowWhatTheyRunAndEndWhenTheirWindowIsClosed)
{
    for (const int id : { kFirstTool, kWebGame, kFlashGame }) {
        SCOPED_TRACE("tool " + std::to_string(id));
        ASSERT_NE(m_catalogue->AddCatalogueTool(id, 0), -1);
        Install(id);
        toolpanel::WriteGameFrameConfig(*m_catalogue, id);
        const CString name = m_catalogue->GetToolName(id);
        const std::string expected = id == kWebGame ? m_catalogue->GetToolWebGameUrl(id).str()
            : id == kFlashGame                       ? Gbk("Flash 游戏：") + m_catalogue->GetToolFlashFrame(id).FlashName.str()
                                                     : name.str() + Gbk(" 已启动，版本 1。");

        HANDLE process = nullptr;
        ASSERT_TRUE(LaunchProgram(m_catalogue->GetToolExePath(id), process, m_catalogue->GetToolRunParam(id)));
        const auto window = WindowOf(static_cast<pid_t>(GetProcessId(process)));
        ASSERT_TRUE(window);
        EXPECT_EQ(window->text, name.str());
        std::vector<std::string> lines;
        for (const auto& child : m_session.Descendants(window->window))
            lines.push_back(child.text);
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;

        const auto close = m_session.FindControl(window->window, 1);
        ASSERT_TRUE(close);
        EXPECT_EQ(close->text, Gbk("关闭"));
        ASSERT_TRUE(m_session.ClickControl(close->window));
        EXPECT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(process, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(process);
    }
}

} // namespace
