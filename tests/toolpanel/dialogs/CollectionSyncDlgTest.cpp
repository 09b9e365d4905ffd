// The list synchronisation against the box's services program, driven
// through the dialog as a user does it.

#include "tests/toolpanel/dialogs/DialogHarness.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/controls/CommonControls.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/services/ServicesProcess.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/UserCollection.h"
#include "toolpanel/dialogs/CollectionSyncDlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

namespace {

using testsupport::DialogHarness;
using namespace toolpanel;
namespace automation = platform::window::automation;

// Written to services.ini in the served folder and passed in every UserListService, so the
// services program and the client hold the same key part.
constexpr char kKeyPart[] = "TravikUserList1";
constexpr char kUser[] = "player1";
// The same entry body is written for every tool id the tests need on disk.
constexpr char kEntry[] = "GameId=70\nFlag=0\nver=3\nToolName=T\nNormalPicture=t_icon.png\nFileName=tools\\t.exe\n";

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Pumps the dialog's thread until `done` or a minute has passed (a guard
// against a hang, not a measure).
void PumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        automation::PumpUntilIdle();
        // The short sleep keeps the loop from spinning while a worker thread does its part.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class CollectionSync : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(m_data.Native("services.ini")) << "[Settings]\nUserListKeyPart=" << kKeyPart << "\n";
        // services.ini and garbage.aspx sit in the folder the services program serves;
        // garbage.aspx is a page with no list, fetched by the garbage cases.
        std::ofstream(m_data.Native("garbage.aspx")) << "<html>no list here</html>\n";
        // The services program serves m_data and writes the requests it gets to the journal file,
        // read back through JournalLines.
        m_services = std::make_unique<testsupport::ServicesProcess>(m_data.Root(), m_data.Native("journal"));
        m_harness.SetAccount({ kUser, "secret" });
        m_harness.SetService(ServiceAt("/Interfaces/UserUpload.aspx", "/Interfaces/UserDownload.aspx"));
        std::filesystem::copy_file(GLIMMICK_PATH, m_harness.Module().Native("Glimmick.dll"));
        // Glimmick.dll is copied from GLIMMICK_PATH into the module folder, and GLIMMICK_LOG names
        // boxes.txt in m_data, the log Boxes reads. TearDown clears the variable so later tests do
        // not write there.
        setenv("GLIMMICK_LOG", m_data.Native("boxes.txt").c_str(), 1);
    }

    void TearDown() override { unsetenv("GLIMMICK_LOG"); }

    UserListService ServiceAt(const std::string& upload, const std::string& download) const
    {
        // The tests swap the download path to make the service refuse, answer garbage, be missing
        // or stall, while the upload path stays the same.
        return { m_services->Url(upload).c_str(), m_services->Url(download).c_str(), kKeyPart };
    }

    // The server's list of a user, as another machine of the user left it.
    void SeedServer(const std::string& user, const std::string& ids)
    {
        // Uploads through the client function directly, not the dialog, with both trailing counts
        // 0.
        ASSERT_TRUE(UploadUserCollection(ServiceAt("/Interfaces/UserUpload.aspx", "/Interfaces/UserDownload.aspx"),
            { user.c_str(), "secret" }, ids.c_str(), 0, 0));
    }

    std::optional<std::string> ServerList(const std::string& user) const
    {
        auto text = DownloadUserCollection(ServiceAt("/Interfaces/UserUpload.aspx", "/Interfaces/UserDownload.aspx"),
            user.c_str());
        // Gives nullopt when the download fails, as for a user the server does not know.
        return text ? std::optional<std::string>(text->GetString()) : std::nullopt;
    }

    // Catalogue tools the user has (their entries on disk), saved as the
    // user's list, with a local program when asked.
    void LocalTools(const std::vector<int32_t>& ids, bool localProgram = false)
    {
        for (int32_t id : ids) {
            m_harness.Module().WriteEntry(id, kEntry, "t.png");
            // -1 means the tool could not be added, which would leave the starting list short.
            ASSERT_NE(m_harness.Catalogue().AddCatalogueTool(id, 0), -1);
        }
        if (localProgram)
            m_harness.Catalogue().AddLocalTool(toolpanel::testing::Gbk("我的程序"), "C:\\games\\mine.exe", 0,
                static_cast<int32_t>(m_harness.Catalogue().Count()));
        // The saved file is the starting list that each sync reads and changes.
        ASSERT_EQ(SaveUserCollection(m_harness.Catalogue(), kUser), 1);
    }

    // Entries the server's tools have on the box's catalogue server.
    void ServerEntries(const std::vector<int32_t>& ids)
    {
        for (int32_t id : ids)
            m_harness.Module().WriteEntry(id, kEntry, "t.png");
    }

    std::string ListText() const { return ReadUserCollectionText(m_harness.Module().Folder(), kUser).GetString(); }

    std::vector<int32_t> CatalogueIds()
    {
        std::vector<int32_t> ids;
        for (const auto& [id, tool] : m_harness.Catalogue().Snapshot())
            ids.push_back(id);
        return ids;
    }

    std::vector<int32_t> AddedItems() const
    {
        std::vector<int32_t> ids;
        // Each WM_TOOL_ADD_ITEM carries the added tool's id in wParam, so the order of messages is
        // the order of adding.
        for (const auto& seen : m_harness.PanelMessages(WM_TOOL_ADD_ITEM))
            ids.push_back(static_cast<int32_t>(seen.wParam));
        return ids;
    }

    // The boxes' texts, in order.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const std::string& line : ReadLines(m_data.Native("boxes.txt")))
            texts.push_back(line.substr(0, line.find("|220|135|")));
        return texts;
    }

    // A box is given here in UTF-8 and compared in its GBK form after the "DoGlimmick|" prefix.
    static std::string Box(const char* utf8Spec) { return std::string("DoGlimmick|") + toolpanel::testing::Gbk(utf8Spec).GetString(); }

    enum class Worker { Joined, Left };

    // Opens the dialog, presses `button` and, unless told otherwise, waits
    // for the work's end; `during` runs right after the press.
    INT_PTR Sync(int mode, int button, std::function<void(HWND)> during = {}, Worker worker = Worker::Joined)
    {
        m_harness.WhenOpened([=](HWND dialog) {
            // The press starts the work, and `during` can then watch the dialog while the work
            // runs or close it.
            DialogHarness::ClickItem(dialog, button);
            if (during)
                during(dialog);
        });
        INT_PTR result = 0;
        {
            // The dialog is destroyed at the closing brace, before any join, so its workers may
            // run on without it.
            CCollectionSyncDlg dialog(m_harness, mode, nullptr);
            result = dialog.DoModal();
        }
        // Worker::Left skips the join, for workers still waiting on a stalled server that the test
        // joins after stopping it.
        if (worker == Worker::Joined)
            m_harness.JoinWorkers();
        return result;
    }

    testsupport::TempFolder m_data;
    std::unique_ptr<testsupport::ServicesProcess> m_services;
    DialogHarness m_harness;
};

TEST_F(CollectionSync, DownloadMergeAddsTheServersNewToolsAndKeepsEveryToolTheUserHas)
{
    const struct {
        const char* name;
        std::vector<int32_t> local;
        bool localProgram;
        const char* server;
        std::vector<int32_t> added;
        const char* appended; // to the old list text, as the file gives it back
    } cases[] = {
        { "only local", { 3, 7 }, false, "", {}, "" },
        { "only on the server", {}, false, "5|9", { 5, 9 }, "|5:0| |9:1" },
        { "on both, repeats", { 3, 7 }, false, "5|3|5|9", { 5, 9 }, "| |5:2| |9:3" },
        { "with a local program", { 3 }, true, "3|4", { 4 }, "| |4:2" },
        { "a suffix and no tools in it", { 3 }, false, "0|4|-x|8", { 4 }, "| |4:1" },
        { "empty on both", {}, false, "", {}, "" },
    };
    // Trace "on both, repeats": the catalogue has 3 and 7 at 0 and 1. The server's 3 is already
    // there and its second 5 repeats the first, so 5 and 9 are added at 2 and 3 and "| |5:2| |9:3"
    // is appended. With nothing local, the first appended name piece is empty, giving "|5:0".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_harness.Catalogue().ClearCatalogue();
        testsupport::ClearSeen();
        LocalTools(c.local, c.localProgram);
        SeedServer(kUser, c.server);
        // Entries exist for 4, 5, 8 and 9 in every case, so a listed tool the merge leaves out,
        // like 8 in the suffix case, is left out by the merge and not for want of an entry.
        ServerEntries({ 4, 5, 8, 9 });
        const std::string before = ListText();
        EXPECT_EQ(Sync(CCollectionSyncDlg::Download, CCollectionSyncDlg::MergeButtonId), IDCANCEL);
        EXPECT_EQ(AddedItems(), c.added);
        EXPECT_EQ(ListText(), before + c.appended);
        for (int32_t id : c.added)
            EXPECT_TRUE(m_harness.Catalogue().HasTool(id));
        EXPECT_EQ(m_harness.Catalogue().Count(), c.local.size() + c.localProgram + c.added.size());
        // The reloaded list has them all.
        ToolMap reloaded;
        LoadUserCollection(m_harness.Catalogue(), kUser, reloaded);
        EXPECT_EQ(reloaded.size(), c.local.size() + c.localProgram + c.added.size());
        // LoadUserCollection empties the catalogue, so it is refilled from the reloaded records.
        m_harness.Catalogue().ClearCatalogue();
        for (auto& [id, tool] : reloaded)
            m_harness.Catalogue().InsertTool(tool);
    }
    // No case raises a box: a download merge that works tells the user nothing.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CollectionSync, DownloadMergeKeepsAListLongerThanTheListReadersBuffer)
{
    // Tools the panel could not show at its last load (their entries were
    // not to be had) stay in the file: the merge appends to the whole text.
    std::string longList;
    for (int id = 1000; longList.size() < 150'000; ++id)
        longList += (longList.empty() ? "" : "|") + std::string("某个工具|") + std::to_string(id) + ":" + std::to_string(id - 1000);
    m_harness.Module().WriteGbk("traviktools/users/player1", "[UserInfor]\r\nToolsCollection=" + longList + "\r\n");
    const std::string before = ListText();
    ASSERT_GT(before.size(), 102'400u);
    SeedServer(kUser, "5");
    ServerEntries({ 5 });
    EXPECT_EQ(Sync(CCollectionSyncDlg::Download, CCollectionSyncDlg::MergeButtonId), IDCANCEL);
    // The new tool's position 0 follows the catalogue, which is empty here, not the count of
    // entries in the file.
    EXPECT_EQ(ListText(), before + "| |5:0");
}

TEST_F(CollectionSync, DownloadOverwriteReplacesTheListByTheServersOnlyOnceItArrived)
{
    LocalTools({ 3, 7 }, true);
    SeedServer(kUser, "9|4");
    ServerEntries({ 4, 9 });
    EXPECT_EQ(Sync(CCollectionSyncDlg::Download, CCollectionSyncDlg::OverwriteButtonId), IDCANCEL);
    // Overwrite keeps the server's order, 9 at 0 and 4 at 1, and drops 3, 7 and the local program.
    EXPECT_EQ(ListText(), "|9:0| |4:1") << "the file keeps no leading space";
    EXPECT_EQ(CatalogueIds(), (std::vector<int32_t> { 4, 9 }));
    // The catalogue lists ids sorted, 4 then 9, while the panel heard of them in the server's
    // order.
    EXPECT_EQ(AddedItems(), (std::vector<int32_t> { 9, 4 }));
    EXPECT_EQ(m_harness.ListsCleared(), 1);
    EXPECT_GE(m_harness.ListsSent(), 1);
}

TEST_F(CollectionSync, UploadMergePutsTheServersIdsFirstThenTheUsersNewOnes)
{
    LocalTools({ 2, 8, 1 }, true);
    SeedServer(kUser, "4|2");
    EXPECT_EQ(Sync(CCollectionSyncDlg::Upload, CCollectionSyncDlg::MergeButtonId), IDCANCEL);
    // The server's ids come first in their own order, 4 then 2. The user's tools not yet on the
    // server follow in catalogue order, 1 then 8; the local program's path is not an id and is not
    // sent.
    EXPECT_EQ(ServerList(kUser), "4|2|1|8");
    EXPECT_EQ(Boxes(), std::vector<std::string> { Box("提示|上传成功！|确定") });
    const auto journal = m_services->JournalLines("UserUpload");
    ASSERT_FALSE(journal.empty());
    // The last upload request counts the user's three catalogue tools and one local program.
    EXPECT_NE(journal.back().find("&count=3&LocalToolsCount=1"), std::string::npos) << journal.back();
}

TEST_F(CollectionSync, UploadOverwriteSendsTheUsersCatalogueTools)
{
    LocalTools({ 2, 8 }, true);
    SeedServer(kUser, "4|2");
    EXPECT_EQ(Sync(CCollectionSyncDlg::Upload, CCollectionSyncDlg::OverwriteButtonId), IDCANCEL);
    // Overwrite sends only the user's catalogue tools, 2 and 8, so the server's 4 is gone.
    EXPECT_EQ(ServerList(kUser), "2|8");
    EXPECT_EQ(Boxes(), std::vector<std::string> { Box("提示|上传成功！|确定") });
}

TEST_F(CollectionSync, AServerThatRefusesAnswersGarbageOrGoesAwayLeavesBothListsAndTellsTheUser)
{
    const struct {
        const char* name;
        const char* download; // the download service's path
        int mode;
        int button;
        const char* box;
    } cases[] = {
        { "refused, merge", "/Interfaces/UserDownload.aspx", CCollectionSyncDlg::Download,
            CCollectionSyncDlg::MergeButtonId, "提示|下载失败，请稍后再试！|确定" },
        { "refused, overwrite", "/Interfaces/UserDownload.aspx", CCollectionSyncDlg::Download,
            CCollectionSyncDlg::OverwriteButtonId, "提示|下载失败，请稍后再试！|确定" },
        { "garbage, merge", "/garbage.aspx", CCollectionSyncDlg::Download, CCollectionSyncDlg::MergeButtonId,
            "提示|下载失败，请稍后再试！|确定" },
        { "garbage, overwrite", "/garbage.aspx", CCollectionSyncDlg::Download, CCollectionSyncDlg::OverwriteButtonId,
            "提示|下载失败，请稍后再试！|确定" },
        { "garbage, upload merge", "/garbage.aspx", CCollectionSyncDlg::Upload, CCollectionSyncDlg::MergeButtonId,
            "提示|上传失败，请稍后再试！|确定" },
        { "no such service", "/Interfaces/Missing.aspx", CCollectionSyncDlg::Download,
            CCollectionSyncDlg::OverwriteButtonId, "提示|下载失败，请稍后再试！|确定" },
    };
    LocalTools({ 3, 7 }, true);
    // The server holds a list only for "someone else", so "newcomer", the account each case syncs
    // with, is unknown to it.
    SeedServer("someone else", "5|9");
    const std::string before = ListText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The box log is removed per case so Boxes sees only this case's box.
        std::filesystem::remove(m_data.Native("boxes.txt"));
        // The server does not know this user: it refuses with another code.
        m_harness.SetAccount({ "newcomer", "secret" });
        m_harness.SetService(ServiceAt("/Interfaces/UserUpload.aspx", c.download));
        EXPECT_EQ(Sync(c.mode, c.button), IDCANCEL);
        m_harness.SetAccount({ kUser, "secret" });
        // The file, the three catalogue tools and the panel's lists are all as they were before
        // the failed sync.
        EXPECT_EQ(ListText(), before);
        EXPECT_EQ(CatalogueIds().size(), 3u);
        EXPECT_EQ(m_harness.ListsCleared(), 0);
        EXPECT_EQ(Boxes(), std::vector<std::string> { Box(c.box) });
        EXPECT_EQ(ServerList("newcomer"), std::nullopt) << "nothing uploaded";
    }
}

TEST_F(CollectionSync, AStalledServerThatGoesAwayLeavesTheListAndTellsTheUser)
{
    LocalTools({ 3, 7 });
    const std::string before = ListText();
    // The download path points at a page the server does not answer, so the request stalls.
    m_harness.SetService(ServiceAt("/Interfaces/UserUpload.aspx", "/Pages/Silent.html"));
    bool waiting = false;
    EXPECT_EQ(Sync(CCollectionSyncDlg::Download, CCollectionSyncDlg::OverwriteButtonId, [&](HWND dialog) {
        automation::PumpUntilIdle();
        // While the request waits, the dialog stays open with its merge button disabled; stopping
        // the server then ends the wait as a failure.
        waiting = !IsWindowEnabled(GetDlgItem(dialog, CCollectionSyncDlg::MergeButtonId))
            && IsWindowVisible(dialog);
        m_services->Stop();
    }),
        IDCANCEL);
    EXPECT_TRUE(waiting);
    EXPECT_EQ(ListText(), before);
    EXPECT_EQ(CatalogueIds(), (std::vector<int32_t> { 3, 7 }));
    EXPECT_EQ(Boxes(), std::vector<std::string> { Box("提示|下载失败，请稍后再试！|确定") });
}

TEST_F(CollectionSync, ClosingTheDialogWhileTheServerStallsGivesTheActionUpAndLosesNothing)
{
    LocalTools({ 3, 7 }, true);
    const std::string before = ListText();
    m_harness.SetService(ServiceAt("/Interfaces/UserUpload.aspx", "/Pages/Silent.html"));
    for (int button : { CCollectionSyncDlg::MergeButtonId, CCollectionSyncDlg::OverwriteButtonId }) {
        SCOPED_TRACE(button);
        // Each button is pressed and the dialog is closed at once, leaving its worker waiting on
        // the stalled server.
        EXPECT_EQ(Sync(
                      CCollectionSyncDlg::Download, button,
                      [](HWND dialog) { DialogHarness::ClickItem(dialog, CCollectionSyncDlg::CloseButtonId); },
                      Worker::Left),
            IDCANCEL);
    }
    // Both dialogs are gone while their workers still wait; the server
    // going away ends the waits, and the workers find nothing to act on.
    m_services->Stop();
    m_harness.JoinWorkers();
    EXPECT_EQ(ListText(), before);
    EXPECT_EQ(CatalogueIds().size(), 3u);
    EXPECT_EQ(m_harness.ListsCleared(), 0);
    // Workers whose dialogs are gone raise no box.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CollectionSync, TheProgressBarFollowsTheToolsAddedAndGiveUpAsksNothing)
{
    SeedServer(kUser, "4|5|9");
    ServerEntries({ 4, 9 });
    // Tool 5's entry comes from the catalogue server, which the test holds
    // up until it has seen the progress.
    std::promise<void> fetching;
    std::promise<void> release;
    // The released future is shared and captured by value, so the fetcher keeps its own copy to
    // wait on.
    std::shared_future<void> released = release.get_future().share();
    m_harness.Catalogue().SetEntryFetcher([&, released](int32_t id) {
        // Only tool 5 blocks. Each fetch writes the entry and reports it fetched, so all three
        // tools are added once tool 5 is released.
        if (id == 5) {
            fetching.set_value();
            released.wait();
        }
        m_harness.Module().WriteEntry(id, kEntry, "t.png");
        return toolpanel::EntryFetch::Fetched;
    });
    auto fetched = fetching.get_future();
    int position = -1;
    bool shown = false;
    bool shot = false;
    EXPECT_EQ(Sync(CCollectionSyncDlg::Download, CCollectionSyncDlg::MergeButtonId, [&](HWND dialog) {
        // Waits until the fetcher is inside tool 5's fetch, then lets the dialog repaint before
        // reading the bar.
        PumpUntil([&] { return fetched.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        automation::PumpUntilIdle();
        HWND progress = GetDlgItem(dialog, CCollectionSyncDlg::ProgressId);
        position = static_cast<int>(SendMessage(progress, PBM_GETPOS, 0, 0));
        shown = IsWindowVisible(progress);
        shot = DialogHarness::Screenshot(dialog, "collection_sync_progress");
        release.set_value();
    }),
        IDCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_EQ(position, 1) << "tool 4 added, tool 5 on its way";
    EXPECT_TRUE(shot);
    // Tools are added in the server's order, 4, 5, 9, even though 5 was held up.
    EXPECT_EQ(AddedItems(), (std::vector<int32_t> { 4, 5, 9 }));

    bool asked = false;
    m_harness.WhenOpened([&](HWND dialog) {
        asked = DialogHarness::Screenshot(dialog, "collection_sync");
        DialogHarness::TapKey(VK_ESCAPE);
        // Esc and then give up are pressed. The server still holds the seeded 4|5|9 afterwards, so
        // the upload dialog sent nothing.
        DialogHarness::ClickItem(dialog, CCollectionSyncDlg::GiveUpButtonId);
    });
    CCollectionSyncDlg dialog(m_harness, CCollectionSyncDlg::Upload, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(asked);
    EXPECT_EQ(ServerList(kUser), "4|5|9") << "giving up sends nothing";
}

TEST_F(CollectionSync, ANumberedSkinFolderDressesIt)
{
    // UseSkin(2) makes the dialog draw from the numbered skin folder, and the screenshot records
    // the result.
    m_harness.UseSkin(2);
    bool shot = false;
    m_harness.WhenOpened([&](HWND dialog) {
        shot = DialogHarness::Screenshot(dialog, "collection_sync_skin2");
        DialogHarness::ClickItem(dialog, CCollectionSyncDlg::CloseButtonId);
    });
    CCollectionSyncDlg dialog(m_harness, CCollectionSyncDlg::Download, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(shot);
}

} // namespace
