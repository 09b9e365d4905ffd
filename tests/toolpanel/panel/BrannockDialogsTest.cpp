// The panel's dialogs in Brannock.dll as the host and the user reach them:
// the empty-list hint in the grid, the tool update dialog from its export
// with the chosen upgrades installing, and the batch delete from the list
// menu while another tool downloads.

#include "tests/toolpanel/panel/BrannockFixture.h"

#include "platform/base/CodePage.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dragdrop/Clipboard.h"
#include "platform/window/menus/Menu.h"
#include "tests/support/http/LoopbackHttpServer.h"
#include "tests/support/services/ServicesProcess.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/dialogs/UserListExchange.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace automation = platform::window::automation;

namespace {

// Command ids of the panel's menus. The share id is picked from the popup menu by the menu
// watcher, and the batch-delete id is sent straight to the panel as a WM_COMMAND.
constexpr UINT ID_TOOL_SHARE = 32777;
constexpr UINT ID_LIST_BATCH_DELETE = 32780;
// One value is shared by the services process through services.ini, by the library through
// TRAVIK_USER_LIST_KEY_PART, and by the test's own upload and download calls through Services().
constexpr char kUserListKeyPart[] = "TravikUserList1";
// Row height in pixels assumed for the dialogs' tool lists. ClickRowBox aims 8 pixels from the
// left at a row's vertical middle, so row 1 is clicked at y = 18 + 9 = 27 in the list's client
// area.
constexpr int kRow = 18;

// automation::Click takes screen points, so client points are converted first.
POINT OnScreen(HWND window, POINT client)
{
    ClientToScreen(window, &client);
    return client;
}

// A row's check box in a dialog's tool list.
void ClickRowBox(HWND dialog, int treeId, int row)
{
    HWND tree = GetDlgItem(dialog, treeId);
    automation::Click(OnScreen(tree, { 8, row * kRow + kRow / 2 }));
    // Pumping lets the click's messages reach the list before the caller reads or changes its
    // state.
    automation::PumpUntilIdle();
}

void ClickButton(HWND dialog, int id)
{
    automation::Click(automation::CentreOf(GetDlgItem(dialog, id)));
    automation::PumpUntilIdle();
}

// Loads the library with auto login, downloads that start without a prompt, a download route that
// never answers and a services process for the user's list. Each test then shows the panel and
// drives its dialogs from host notices.
class BrannockDialogs : public testsupport::BrannockFixture {
protected:
    void SetUp() override
    {
        BrannockFixture::SetUp();
        m_module.WriteGbk("Login.ini", "[Login]\r\nAutoLogin=1\r\n");
        // Downloads start on the first line without asking, so that the
        // only dialogs that open are the ones the tests open.
        m_module.WriteGbk("SetConfig.ini", "[RoutineSet]\r\nDownloadSelectPrompt=0\r\n");
        // A download that never ends keeps a tool downloading.
        m_server.Route("/stall", testsupport::HttpReply::Silence());
        // The box's services for the user's list, where Ruvivoduvi says.
        std::ofstream(m_data.Native("services.ini")) << "[Settings]\nUserListKeyPart=" << kUserListKeyPart << "\n";
        // Load comes last, so the library starts with the services' address and the key part
        // already in its environment.
        m_services = std::make_unique<testsupport::ServicesProcess>(m_data.Root(), m_data.Native("journal"));
        ::setenv("RUVIVODUVI_g_szDomainNameSoft", ("127.0.0.1:" + std::to_string(m_services->Port())).c_str(), 1);
        ::setenv("TRAVIK_USER_LIST_KEY_PART", kUserListKeyPart, 1);
        ASSERT_TRUE(Load());
    }

    void TearDown() override
    {
        // The base TearDown unloads the library first, so the variables are removed only after it
        // is gone.
        BrannockFixture::TearDown();
        ::unsetenv("RUVIVODUVI_g_szDomainNameSoft");
        ::unsetenv("TRAVIK_USER_LIST_KEY_PART");
    }

    // The test uses these endpoints to upload and download the user's list directly, outside the
    // library.
    toolpanel::UserListService Services() const
    {
        return { m_services->Url("/Interfaces/UserUpload.aspx").c_str(),
            m_services->Url("/Interfaces/UserDownload.aspx").c_str(), kUserListKeyPart };
    }

    // An installed catalogue tool at version 3, whose newer version `latest`
    // the catalogue file names; its package download stalls.
    void InstalledTool(int id, const std::string& name, const std::string& latest)
    {
        // The entry's paths use backslashes as the library reads them, while the files themselves
        // are written through the module folder with forward slashes.
        const std::string folder = "tools\\" + std::to_string(id);
        m_module.WriteEntry(id,
            "ToolName=" + name + "\r\nZoneName=常用\r\nGameId=5" + std::to_string(id) + "\r\nNormalPicture=i.png\r\n"
                "FileName=" + folder + "\\tool.exe\r\nDownloadFileDir=" + folder + "\r\nDownloadUrl1=" + m_server.Url("/stall") + "\r\n",
            "i.png");
        m_module.WriteBytes("tools/" + std::to_string(id) + "/tool.exe", "#!/bin/sh\n");
        m_module.WriteGbk("tools/" + std::to_string(id) + "/ver.ini", "[u]\r\nv=3\r\n");
        // The catalogue file is rewritten whole on each call with every tool added so far, so
        // three calls leave three lines of id=latest.
        m_catalogueFile += std::to_string(id) + "=" + latest + "\r\n";
        m_module.WriteGbk("traviktools/TravikT.dat", "[u]\r\n" + m_catalogueFile);
    }

    // Returns only after the user-tools notice has arrived, so the grid holds the user's list when
    // a test starts acting on it.
    HWND ShowLoaded()
    {
        HWND panel = ShowPanel();
        EXPECT_TRUE(Export<brannock::LoadAllBrannockItemsAndDoOtherProc>("LoadAllBrannockItemsAndDoOther")());
        EXPECT_TRUE(PumpUntil([&] { return !NoticesOf(NotifyUserTools).empty(); }));
        automation::PumpUntilIdle();
        return panel;
    }

    // The tests compare this number with the raw values 0, 2 and 4.
    int State(int toolId) const { return Export<brannock::GetToolStateForWendlowProc>("GetToolStateForWendlow")(toolId); }

    // Returns the parent of control 12029 under the panel, which is the window the hint test
    // checks.
    static HWND Hint(HWND panel)
    {
        return GetParent(automation::FindWindowMatching("", "", 12029, panel));
    }

    testsupport::LoopbackHttpServer m_server;
    testsupport::TempFolder m_data;
    std::unique_ptr<testsupport::ServicesProcess> m_services;
    std::string m_catalogueFile;
};

TEST_F(BrannockDialogs, TheHintShowsOnAnEmptyListAsksForTheServersToolsAndHidesWhenAToolArrives)
{
    // An empty collection leaves the panel with no tools, the case in which the hint shows.
    WriteUserList("user.ini", "");
    HWND panel = ShowLoaded();
    HWND hint = Hint(panel);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(GetParent(hint), Grid(panel));
    EXPECT_TRUE(IsWindowVisible(hint));
    // The picture is taken at the panel's size in Travik.exe (its 320 x 560
    // window, the games strip below the panel).
    SetWindowPos(m_host, nullptr, 0, 0, 320, 560, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(Export<brannock::SetBrannockWndPosProc>("SetBrannockWndPos")(m_host, 60));
    automation::PumpUntilIdle();
    RECT area {};
    GetWindowRect(panel, &area);
    // With TRAVIK_SCREENSHOT_DIR set, the picture is kept there. Otherwise it goes to the temp
    // folder and is removed once written, so the capture is still checked without leaving a file.
    const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
    const std::filesystem::path shot =
        (keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path()) / "tool_panel_empty.png";
    EXPECT_EQ(automation::WriteScreenAreaPng(area, shot.string()), automation::ShotStatus::Ok);
    if (!keep)
        std::filesystem::remove(shot);

    // One click inside the hint should send exactly one open-server-tools notice to the host.
    automation::Click(automation::CentreOf(GetDlgItem(hint, 12030)));
    ASSERT_TRUE(PumpUntil([&] { return NoticesOf(NotifyOpenServerTools).size() == 1; }));

    m_module.WriteBytes("local/notes.exe", "#!/bin/sh\n");
    // SendMessage is synchronous, so the local string that the pointer refers to outlives the
    // call.
    const std::string path = m_module.Folder().GetString() + std::string("local\\notes.exe");
    SendMessage(panel, WM_TOOL_ADD_LOCAL_PATH, reinterpret_cast<WPARAM>(path.c_str()), 0);
    automation::PumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(hint)) << "a tool arrived";
}

TEST_F(BrannockDialogs, TheChosenUpgradesInstallAndForcedOnesStayChosen)
{
    // The '#' after tool 12's version is what makes its upgrade forced here, while 30 and 41 are
    // optional.
    InstalledTool(12, "天空之城", "5#");
    InstalledTool(30, "助手", "5");
    InstalledTool(41, "地图", "5");
    WriteUserList("user.ini", "天空之城|12:0|助手|30:1|地图|41:2");
    HWND panel = ShowLoaded();
    ASSERT_NE(panel, nullptr);
    bool shot = false;
    // The handler is armed before the modal export is called, because DomodalToolUpgradeDlg
    // returns only after the dialog closes. The clicks therefore run inside its modal loop when
    // the dialog-opened notice arrives.
    WhenNotified(NotifyDialogOpened, [&](const testsupport::HostNotice& notice) {
        HWND dialog = HandleFromValue<HWND>(static_cast<std::uint32_t>(notice.value));
        automation::PumpUntilIdle();
        // Forced 12 stays ticked; optional 30 is unticked, 41 kept.
        ClickRowBox(dialog, 12007, 0);
        ClickRowBox(dialog, 12007, 1);
        RECT area {};
        GetWindowRect(dialog, &area);
        shot = automation::WriteScreenAreaPng(area, (std::filesystem::temp_directory_path() / "upgrades.png").string())
            == automation::ShotStatus::Ok;
        // The confirming press comes last, so the picture shows the ticks as they were chosen.
        ClickButton(dialog, 12006);
    });
    Export<brannock::DomodalToolUpgradeDlgProc>("DomodalToolUpgradeDlg")();
    EXPECT_TRUE(shot);
    // The chosen tools' downloads go to the route that never answers, so the state they move into
    // holds while the test reads it.
    ASSERT_TRUE(PumpUntil([&] { return State(12) == 2 && State(41) == 2; })) << State(12) << State(41);
    EXPECT_EQ(State(30), 4) << "not chosen, not upgraded";
}

TEST_F(BrannockDialogs, BatchDeleteRemovesTheTickedToolsButNotOneThatDownloads)
{
    InstalledTool(12, "天空之城", "3");
    InstalledTool(30, "助手", "3");
    InstalledTool(41, "地图", "3");
    // Without its program, 41 counts as not installed, so the download export has something to
    // fetch. Its stalled download keeps it busy throughout the delete.
    std::filesystem::remove(m_module.Native("tools/41/tool.exe"));
    WriteUserList("user.ini", "天空之城|12:0|助手|30:1|地图|41:2");
    HWND panel = ShowLoaded();
    // 41, not installed, downloads meanwhile.
    Export<brannock::DownloadSpecifiedToolProc>("DownloadSpecifiedTool")(41, 0);
    ASSERT_TRUE(PumpUntil([&] { return State(41) == 2; }));
    WhenNotified(NotifyDialogOpened, [&](const testsupport::HostNotice& notice) {
        HWND dialog = HandleFromValue<HWND>(static_cast<std::uint32_t>(notice.value));
        automation::PumpUntilIdle();
        ClickButton(dialog, 12002); // select all
        ClickRowBox(dialog, 12004, 1); // but not 30
        ClickButton(dialog, 12001);
    });
    // The command opens the batch-delete dialog, and the handler armed above answers it inside
    // that dialog's loop.
    SendMessage(panel, WM_COMMAND, ID_LIST_BATCH_DELETE, 0);
    const auto list = [&] { return m_module.ReadUtf8("traviktools/users/user.ini"); };
    // The delete worker saves the list when it is done.
    ASSERT_TRUE(PumpUntil([&] { return State(12) == 0 && list().find("12:") == std::string::npos; })) << list();
    // A file kept for tool 12 under traviktools/nimbetskin goes with the tool.
    EXPECT_FALSE(m_module.Exists("traviktools/nimbetskin/12/Tamlor.txt"));
    EXPECT_EQ(State(30), 4);
    EXPECT_EQ(State(41), 2) << "a downloading tool is not deleted";
    EXPECT_NE(list().find("30:"), std::string::npos) << list();
    EXPECT_NE(list().find("41:"), std::string::npos) << list();
}

TEST_F(BrannockDialogs, TheItemMenuSharesTheToolsPageAddress)
{
    InstalledTool(12, "天空之城", "3");
    WriteUserList("user.ini", "天空之城|12:0");
    HWND panel = ShowLoaded();
    // Emptying the clipboard first means a match below can only come from the share command.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    WhenNotified(NotifyDialogOpened, [&](const testsupport::HostNotice& notice) {
        HWND dialog = HandleFromValue<HWND>(static_cast<std::uint32_t>(notice.value));
        automation::PumpUntilIdle();
        ClickButton(dialog, 12013);
    });
    // The watcher picks the share item as soon as a popup menu opens. The previous watcher is
    // restored at the end.
    auto previous = platform::window::SetMenuWatcher([](HWND menu) { platform::window::PickMenuItem(menu, ID_TOOL_SHARE); });
    // The grid reports a right click on its first item.
    SendMessage(panel, WM_TOOL_GRID_NOTIFY, 4, MAKELPARAM(0, 2));
    const std::string address = "http://127.0.0.1/ToolsList/Tool12.shtml";
    EXPECT_TRUE(PumpUntil([&] { return platform::window::ClipboardText() == address; }));
    platform::window::SetMenuWatcher(previous);
    // Exactly one dialog opened: the one answered by pressing 12013 above.
    EXPECT_EQ(NoticesOf(NotifyDialogOpened).size(), 1u);
}

TEST_F(BrannockDialogs, TheListDownloadsAndUploadsThroughTheExportsAgainstTheServices)
{
    InstalledTool(12, "天空之城", "3");
    InstalledTool(30, "助手", "3");
    WriteUserList("user.ini", "助手|30:0");
    // Before the panel loads, the server's list for this user is set to tool 12 alone, while the
    // local list holds only 30.
    ASSERT_TRUE(toolpanel::UploadUserCollection(Services(), { "user.ini", "secret" }, "12", 0, 0));
    ShowLoaded();
    // WhenNotified clears its action after one use, so this arms a fresh press before each export
    // that shows a dialog.
    const auto press = [](int button) {
        WhenNotified(NotifyDialogOpened, [button](const testsupport::HostNotice& notice) {
            HWND dialog = HandleFromValue<HWND>(static_cast<std::uint32_t>(notice.value));
            automation::PumpUntilIdle();
            ClickButton(dialog, button);
        });
    };
    press(12023); // 合并
    Export<brannock::DownloadToolIDProc>("DownloadToolID")();
    EXPECT_EQ(State(12), 4) << "in the panel from the server's list, and installed";
    const std::string list = m_module.ReadUtf8("traviktools/users/user.ini");
    // After the merge, the local list holds both its own entry 30:0 and 12:1 from the server.
    EXPECT_NE(list.find("30:0"), std::string::npos) << list;
    EXPECT_NE(list.find("12:1"), std::string::npos) << list;

    press(12024); // 覆盖
    Export<brannock::UploadToolIDProc>("UploadToolID")();
    // The upload replaced the server's list with the local one, so downloading it now gives both
    // ids.
    EXPECT_EQ(toolpanel::DownloadUserCollection(Services(), "user.ini"), CString("12|30"));
    // Glimmick logs what it was asked in GBK, so the log is converted before the message line is
    // searched for.
    const std::string asked = platform::GbkToUtf8(m_registry.ReadFile("glimmick.log"));
    EXPECT_NE(asked.find("提示|上传成功！|确定|220|135"), std::string::npos) << asked;
}

} // namespace
