// Progress notifications to an owner window on another thread.

#include "net/download/HttpDownload.h"

#include "net/download/DownloadFiles.h"
#include "platform/window/core/Window.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/http/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>
#include <vector>

namespace {

using testsupport::HttpReply;

// Two private message numbers above WM_USER: one carries each DownloadNotify to OwnerProcedure,
// the other tells the loop in DownloadServing that the worker's Download call has returned.
constexpr UINT kProgressMessage = WM_USER + 7;
constexpr UINT kDoneMessage = WM_USER + 8;
// Fixed modification time sent with every served body; the resume test also stamps its partial
// file with it so the earlier bytes can be reused.
constexpr std::time_t kModified = 1'780'000'000;

// Copies each notification's fields at the moment OwnerProcedure handles it, together with the
// partial file's size at that moment and whether the handler ran on the owner thread.
struct Seen {
    WPARAM wParam;
    int kind;
    int total;
    int done;
    int id1;
    int id2;
    int id3;
    std::string fileName;
    std::int64_t partialSize; // on disk while the worker waited
    bool onOwnerThread;
};

// Only the owner thread touches these.
std::vector<Seen> g_seen;
// Path of the unfinished download whose size each notification is compared with; SetUp sets it to
// the target name plus .down.
CString g_partial;
std::thread::id g_ownerThread;
bool g_done = false;

// Window procedure of the owner: records progress messages, sets g_done on the finishing message
// so DownloadServing stops pumping, and hands every other message to DefWindowProc.
LRESULT OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProgressMessage) {
        const auto* notify = reinterpret_cast<const DownloadNotify*>(lParam);
        // value_or(-1) records a missing partial file as -1, so that case fails the later
        // comparison with done.
        g_seen.push_back({ wParam, notify->kind, notify->total, notify->done, notify->id1, notify->id2, notify->id3,
            notify->fileName.str(), net::DownloadFileSize(g_partial).value_or(-1), std::this_thread::get_id() == g_ownerThread });
        return 0;
    }
    if (message == kDoneMessage) {
        g_done = true;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class DownloadNotifyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window class is registered once per process; later tests reuse the result of the
        // first registration.
        static const bool registered = [] {
            WNDCLASS windowClass {};
            windowClass.lpfnWndProc = OwnerProcedure;
            windowClass.lpszClassName = "DownloadOwnerTest";
            return RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        m_owner = CreateWindowEx(0, "DownloadOwnerTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        g_seen.clear();
        g_done = false;
        // SetUp runs on the thread that later pumps messages in DownloadServing, so that thread
        // counts as the owner.
        g_ownerThread = std::this_thread::get_id();
        g_partial = m_folder.File("pack.zip") + ".down";
    }

    void TearDown() override
    {
        if (IsWindow(m_owner))
            DestroyWindow(m_owner);
    }

    // Downloads on a worker while this thread serves the owner's messages.
    int DownloadServing(CHttpDownload& download, const CString& url, BOOL force)
    {
        int result = -1;
        HWND owner = m_owner;
        g_done = false;
        // The worker captures result, download and url by reference; the join below keeps them
        // alive until it ends.
        std::thread worker([&] {
            result = download.Download(url, m_folder.File("pack.zip"), force);
            // Posting after Download returns wakes GetMessage, so the loop ends even when no
            // progress message was sent.
            PostMessage(owner, kDoneMessage, 0, 0);
        });
        MSG message {};
        // GetMessage blocks until a message arrives, and dispatching here runs OwnerProcedure on
        // the owner thread rather than the worker's.
        while (!g_done && GetMessage(&message, nullptr, 0, 0) > 0)
            DispatchMessage(&message);
        worker.join();
        return result;
    }

    testsupport::LoopbackHttpServer m_server;
    testsupport::ScratchFolder m_folder;
    HWND m_owner = nullptr;
};

TEST_F(DownloadNotifyTest, OwnerHandlesEachBlockWhileTheWorkerWaits)
{
    std::string body = testsupport::PatternBody(35000);
    m_server.Route("/dl/pack.zip", HttpReply::File(body, kModified));
    CHttpDownload download;
    download.SetNotify(m_owner, kProgressMessage, 4, 5, 6, TRUE);
    CString url(m_server.Url("/dl/pack.zip"));
    ASSERT_EQ(DownloadServing(download, url, FALSE), DOWNLOAD_DONE);

    // The start three, then one per block of at most 10240 bytes.
    ASSERT_GE(g_seen.size(), 3u + 4u);
    const int kinds[] = { kNotifyStart, kNotifyBegin, kNotifyProgress };
    int previous = 0;
    for (std::size_t i = 0; i < g_seen.size(); ++i) {
        SCOPED_TRACE(i);
        const Seen& seen = g_seen[i];
        // The first three messages must be start, begin and progress in that order, all with
        // nothing done yet; every later one is progress.
        EXPECT_EQ(seen.kind, i < 3 ? kinds[i] : kNotifyProgress);
        EXPECT_EQ(seen.wParam, kDownloadNotifyWParam);
        EXPECT_EQ(seen.total, 35000);
        if (i < 3) {
            EXPECT_EQ(seen.done, 0);
        } else {
            EXPECT_GT(seen.done, previous);
            // Each block adds at least one byte and at most 10240; 35000 bytes need at least four
            // blocks, since three give only 30720 and leave 4280.
            EXPECT_LE(seen.done - previous, 10240);
        }
        previous = seen.done;
        EXPECT_EQ(seen.id1, 4);
        EXPECT_EQ(seen.id2, 5);
        EXPECT_EQ(seen.id3, 6);
        EXPECT_EQ(seen.fileName, "pack.zip");
        EXPECT_TRUE(seen.onOwnerThread);
        // The worker stood still: the partial file holds exactly what was reported.
        EXPECT_EQ(seen.partialSize, seen.done);
    }
    EXPECT_EQ(previous, 35000);

    g_seen.clear();
    // Downloading the unchanged file again ends as DOWNLOAD_CURRENT and sends no notification at
    // all, not even the three start ones.
    EXPECT_EQ(DownloadServing(download, url, FALSE), DOWNLOAD_CURRENT);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(DownloadNotifyTest, ResumedProgressCountsTheWholeFile)
{
    std::string body = testsupport::PatternBody(25000);
    // 20000 of the 25000 bytes already lie in the partial file with the served time, so the
    // download resumes; the first report counts those 20000 and the last the full 25000, not only
    // the 5000 fetched.
    testsupport::WritePartialFile(g_partial, body.substr(0, 20000), kModified);
    m_server.Route("/pack.zip", HttpReply::File(body, kModified));
    CHttpDownload download;
    download.SetNotify(m_owner, kProgressMessage, 1, 2, 3, TRUE);
    ASSERT_EQ(DownloadServing(download, CString(m_server.Url("/pack.zip")), FALSE), DOWNLOAD_DONE);
    ASSERT_GE(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].done, 20000);
    EXPECT_EQ(g_seen.back().done, 25000);
    EXPECT_EQ(g_seen.back().total, 25000);
}

TEST_F(DownloadNotifyTest, DestroyedOwnerIsSkipped)
{
    m_server.Route("/pack.zip", HttpReply::File("content", kModified));
    CHttpDownload download;
    download.SetNotify(m_owner, kProgressMessage, 1, 2, 3, TRUE);
    // The owner is destroyed after SetNotify; the download still finishes and nothing is recorded.
    ASSERT_TRUE(DestroyWindow(m_owner));
    // No message loop runs, so Download is called directly on this thread.
    EXPECT_EQ(download.Download(CString(m_server.Url("/pack.zip")), m_folder.File("pack.zip"), FALSE), DOWNLOAD_DONE);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(DownloadNotifyTest, NoNotificationsWithoutAnExistingWindow)
{
    m_server.Route("/pack.zip", HttpReply::File("content", kModified));
    CHttpDownload download;
    HWND gone = m_owner;
    DestroyWindow(m_owner);
    // Here the handle is already destroyed when it is handed to SetNotify.
    download.SetNotify(gone, kProgressMessage, 1, 2, 3, TRUE);
    EXPECT_EQ(download.Download(CString(m_server.Url("/pack.zip")), m_folder.File("pack.zip"), FALSE), DOWNLOAD_DONE);
    EXPECT_TRUE(g_seen.empty());
}

} // namespace
