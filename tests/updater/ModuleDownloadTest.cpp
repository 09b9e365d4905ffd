// Module downloads into their staging files, each on a worker of its own,
// against a scripted loopback server, with a window that receives the
// progress and the results as the updater's window does.

#include "platform/window/core/Window.h"
#include "tests/support/http/LoopbackHttpServer.h"
#include "tests/updater/UpdaterTestSupport.h"
#include "updater/DigestSettings.h"
#include "updater/FileDigest.h"
#include "updater/ModuleDownload.h"
#include "updater/UpdaterFiles.h"
#include "net/download/HttpDownload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace {

using testsupport::HttpReply;

constexpr std::time_t kModified = 1'790'000'000;

// What reached the window; only its thread touches it.
struct Received {
    std::map<UINT, std::vector<std::pair<int, int>>> progress; // message -> (total, done)
    std::map<UINT, int> results;                               // progress message -> result
};
Received g_received;

LRESULT ReceiverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ProgressSlot(message) && lParam) {
        const auto* notify = reinterpret_cast<const DownloadNotify*>(lParam);
        g_received.progress[message].emplace_back(notify->total, notify->done);
        return 0;
    }
    if (message == WM_MODULE_DOWNLOADED) {
        g_received.results[static_cast<UINT>(lParam)] = static_cast<int>(wParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class ModuleDownloadTest : public testing::Test {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            WNDCLASS windowClass {};
            windowClass.lpfnWndProc = ReceiverProcedure;
            windowClass.lpszClassName = "ModuleDownloadReceiver";
            return RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        m_window = CreateWindowEx(0, "ModuleDownloadReceiver", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        g_received = {};
    }
    void TearDown() override { DestroyWindow(m_window); }

    ModuleDownloadJob JobFor(const ModuleRow& row, const std::string& expectedDigest, bool resume = false)
    {
        ModuleDownloadJob job;
        job.entry.progressMessage = row.progressMessage;
        job.entry.localName = LocalModuleName(row);
        job.entry.url = CString(m_server.Url("/update/" + RemoteModuleName(row).str()));
        job.entry.expectedDigest = CString(expectedDigest);
        job.target = StagedModulePath(CString(m_folder.System()), job.entry.localName, 1);
        job.resume = resume;
        job.dialog = m_window;
        job.key = CurrentDigestKey();
        return job;
    }

    std::string DigestOf(const std::string& bytes)
    {
        m_folder.WriteFile("digest.bin", bytes);
        return ComputeFileDigest(CString(m_folder.System("digest.bin")), CurrentDigestKey()).str();
    }

    // Serves this thread's window until `count` results are in.
    void ServeUntilResults(std::size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (g_received.results.size() < count && std::chrono::steady_clock::now() < deadline) {
            MSG message {};
            if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&message);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(g_received.results.size(), count);
    }

    testsupport::TempFolder m_folder;
    testsupport::LoopbackHttpServer m_server;
    HWND m_window = nullptr;
};

// Every module at once, each over its own connection and on its own
// thread, each with its own progress message on the one window.
TEST_F(ModuleDownloadTest, AllModulesDownloadAtOnceWithTheirOwnProgress)
{
    std::map<UINT, std::string> served;
    for (const ModuleRow& row : kModuleTable) {
        served[row.progressMessage] = testsupport::ModuleContent(row, 2, 40 * 1024);
        m_server.Route("/update/" + RemoteModuleName(row).str(), HttpReply::File(served[row.progressMessage], kModified));
    }
    for (const ModuleRow& row : kModuleTable)
        ASSERT_TRUE(StartModuleDownload(JobFor(row, DigestOf(served[row.progressMessage]))));
    ServeUntilResults(kModuleTable.size());
    for (const ModuleRow& row : kModuleTable) {
        SCOPED_TRACE(row.baseName);
        EXPECT_EQ(g_received.results[row.progressMessage], DOWNLOAD_DONE);
        EXPECT_EQ(m_folder.ReadFile("UpgradeBackup_P/" + LocalModuleName(row).str() + ".tmp"), served[row.progressMessage]);
        const auto& progress = g_received.progress[row.progressMessage];
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back().first, static_cast<int>(served[row.progressMessage].size()));
        EXPECT_EQ(progress.back().second, progress.back().first);
    }
    EXPECT_EQ(m_server.RequestCount(), kModuleTable.size());
}

// A file whose digest is not the published one is refused: deleted with
// its partial file, and the download fails.
TEST_F(ModuleDownloadTest, AWrongDigestIsRefused)
{
    const ModuleRow& row = kModuleTable[3];
    const std::string good = testsupport::ModuleContent(row, 2);
    const std::string tampered = testsupport::ModuleContent(row, 3);
    ASSERT_NE(DigestOf(good), DigestOf(tampered));
    m_server.Route("/update/Sqelth.exe", HttpReply::File(tampered, kModified));
    m_folder.WriteFile("UpgradeBackup_P/Sqelth.exe.tmp.down", "left by an earlier run");
    EXPECT_EQ(DownloadModule(JobFor(row, DigestOf(good))), kStagedDigestMismatch);
    EXPECT_FALSE(m_folder.Exists("UpgradeBackup_P/Sqelth.exe.tmp"));
    EXPECT_FALSE(m_folder.Exists("UpgradeBackup_P/Sqelth.exe.tmp.down"));
}

// Without a published digest the module is taken as it came.
TEST_F(ModuleDownloadTest, AModuleWithoutADigestIsTakenAsItCame)
{
    const ModuleRow& row = kModuleTable[0];
    m_server.Route("/update/Setting.dll", HttpReply::File("any content", kModified));
    EXPECT_EQ(DownloadModule(JobFor(row, "")), DOWNLOAD_DONE);
    EXPECT_EQ(m_folder.ReadFile("UpgradeBackup_P/Setting.dll.tmp"), "any content");
}

// A fresh attempt throws away what an earlier run staged; a retry resumes
// it, and a staged file that is already whole and current is taken.
TEST_F(ModuleDownloadTest, FreshAttemptsStartOverAndRetriesResume)
{
    const ModuleRow& row = kModuleTable[1];
    const std::string body = testsupport::ModuleContent(row, 2, 30000);
    HttpReply reply = HttpReply::File(body, kModified);
    m_server.Route("/update/Hovrel.dll", reply);

    m_folder.WriteFile("UpgradeBackup_P/Hovrel.dll.tmp.down", body.substr(0, 1000));
    EXPECT_EQ(DownloadModule(JobFor(row, DigestOf(body), true)), DOWNLOAD_DONE);
    EXPECT_NE(m_server.Requests().back().Header("Range"), "");
    EXPECT_EQ(m_folder.ReadFile("UpgradeBackup_P/Hovrel.dll.tmp"), body);

    EXPECT_EQ(DownloadModule(JobFor(row, DigestOf(body), true)), DOWNLOAD_CURRENT);

    m_folder.WriteFile("UpgradeBackup_P/Hovrel.dll.tmp.down", body.substr(0, 1000));
    EXPECT_EQ(DownloadModule(JobFor(row, DigestOf(body), false)), DOWNLOAD_DONE);
    EXPECT_EQ(m_server.Requests().back().Header("Range"), "");
    EXPECT_EQ(m_folder.ReadFile("UpgradeBackup_P/Hovrel.dll.tmp"), body);
}

} // namespace
