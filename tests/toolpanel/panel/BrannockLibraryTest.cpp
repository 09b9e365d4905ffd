// Brannock.dll as the host uses it: the exports it shows, the panel in a
// plain parent window, the user's list loaded into the grid in the user's
// order with the states its files and the registry give, and what the host
// hears of.

#include "tests/toolpanel/panel/BrannockFixture.h"

#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/files/Registry.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/menus/Menu.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "toolpanel/grid/GridLayout.h"

#include <elf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace automation = platform::window::automation;

namespace {

// The exact set of names the library must export; the test compares for equality, so an added or a
// dropped export fails it, and each of these 17 names must also resolve through GetProcAddress.
const std::set<std::string> kExports = {
    "CheckCommonToolsIsRunning",
    "DestroyBrannockWnd",
    "DllPreTranslateMessageForBrannock",
    "DomodalToolUpgradeDlg",
    "DownloadAndRunSpecifiedTool",
    "DownloadSpecifiedTool",
    "DownloadToolID",
    "GetCurrentUserInfoForBrannock",
    "GetToolStateForWendlow",
    "GetUserInstallGamesFromPindrel",
    "LoadAllBrannockItemsAndDoOther",
    "ReLoadBrannockItems",
    "SetBrannockToMainWndAndMsg",
    "SetBrannockWndPos",
    "ShowBrannockWnd",
    "SwitchSkinPaintForBrannock",
    "UploadToolID",
};

// The names of the symbols an ELF shared object defines for others: those
// of its dynamic symbol table that are defined, global or weak, and not
// hidden.
std::set<std::string> DefinedDynamicSymbols(const std::string& path)
{
    // Reads the whole file into memory; a missing or unreadable file leaves `bytes` empty, which
    // the size check below turns into an empty set.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    // A file shorter than an ELF header yields no names, so the export comparison fails instead of
    // reading past the end.
    if (bytes.size() < sizeof(Elf64_Ehdr))
        return names;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
    // The section header table starts at e_shoff and holds e_shnum entries, each an Elf64_Shdr.
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        // Only the dynamic symbol table counts; names that exist only in the static symbol table
        // are not visible to a loader.
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        // sh_link of the dynamic symbol section gives the index of its string table, and each
        // st_name is a byte offset into that section.
        const Elf64_Shdr& strings = sections[sections[i].sh_link];
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(bytes.data() + sections[i].sh_offset);
        // The symbol count is the section size divided by the entry size.
        const size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        for (size_t s = 0; s < count; ++s) {
            const Elf64_Sym& symbol = symbols[s];
            const int binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined entries are imports. Local bindings are skipped, and only default
            // visibility is kept, so hidden and protected symbols do not count as exports.
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)
                || ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT)
                continue;
            // The name is read from the string table up to its terminating NUL.
            names.insert(bytes.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

// The grid's cell `index` in the grid's client area, as the panel sets
// the grid up (cells of 66 x 82, the item's box the upper 66 x 66).
CRect CellOf(HWND grid, int index, int count)
{
    // The client rectangle starts at 0, so client.right is the width the layout divides into
    // columns.
    RECT client {};
    GetClientRect(grid, &client);
    // The layout gets the grid's own width and the item count, so RectOf gives the same cell the
    // panel draws for that index.
    toolpanel::grid::GridLayout layout;
    layout.cellWidth = 66;
    layout.cellHeight = 82;
    layout.clientWidth = client.right;
    layout.count = count;
    return layout.RectOf(index);
}

// automation::Click is given screen points throughout these tests, so grid-client coordinates are
// converted here.
POINT OnScreen(HWND window, int x, int y)
{
    POINT point { x, y };
    ClientToScreen(window, &point);
    return point;
}

// Each test starts with the library already loaded and with an auto-login Login.ini written.
class BrannockLibrary : public testsupport::BrannockFixture {
protected:
    void SetUp() override
    {
        BrannockFixture::SetUp();
        // The host starts the load itself after its login.
        m_module.WriteGbk("Login.ini", "[Login]\r\nAutoLogin=1\r\n");
        // If Load fails, the test ends here.
        ASSERT_TRUE(Load());
    }

    // Catalogue tools 12, 30 and 41, each with its entry and icon; 30 is
    // installed, 41 an archive tool that its installer recorded in the
    // registry.
    void WriteCatalogue()
    {
        // Tool 12's program, tools/12/sky.exe, is never written, so tool 12 stays listed but not
        // installed (state 1).
        m_module.WriteEntry(12, "ToolName=天空之城\r\nZoneName=新手\r\nGameId=512\r\nNormalPicture=12.png\r\n"
                                "FileName=tools\\12\\sky.exe\r\n",
            "12.png");
        m_module.WriteEntry(30, "ToolName=助手\r\nZoneName=常用\r\nGameId=530\r\nNormalPicture=30.png\r\n"
                                "FileName=tools\\30\\helper.exe\r\n",
            "30.png");
        // Writing helper.exe is what makes tool 30 count as installed (state 4).
        m_module.WriteBytes("tools/30/helper.exe", "#!/bin/sh\n");
        // Tool 41's FileName names a registry key and value, then the program after '|'. Its
        // DeCompressionPath file is never written, which the menu test relies on.
        m_module.WriteEntry(41, "ToolName=地图\r\nZoneName=攻略\r\nGameId=541\r\nNormalPicture=41.png\r\nFlag=8\r\n"
                                "FileName=HKEY_CURRENT_USER\\Software\\MapTool&Path|map.exe\r\nDeCompressionPath=packages\\41\\setup.exe\r\n",
            "41.png");
        // Real icons, for the picture.
        for (const char* icon : { "12/12.png:tool_03.png", "30/30.png:tool_07.png", "41/41.png:tool_11.png" }) {
            const std::string pair(icon);
            // Each entry is "target:source". The bundled image `source` under GRID_IMAGES is
            // copied over the tool's icon at nimbetskin/`target`.
            const std::string target = "traviktools/nimbetskin/" + pair.substr(0, pair.find(':'));
            std::filesystem::copy_file(std::string(GRID_IMAGES) + "/" + pair.substr(pair.find(':') + 1), m_module.Native(target),
                std::filesystem::copy_options::overwrite_existing);
        }
        // The registry value holds this folder; joined with map.exe it is the file written on the
        // next line, so tool 41 resolves as installed.
        const std::string installFolder = m_module.Folder().GetString() + std::string("outside\\map\\");
        m_module.WriteBytes("outside/map/map.exe", "#!/bin/sh\n");
        WriteRegistryValue(HKEY_CURRENT_USER, "Software\\MapTool", "Path", installFolder);
    }

    // Loads the list and waits until the host heard of it.
    HWND ShowLoaded()
    {
        // The NotifyUserTools notice is taken as the sign that the load finished. Pumping until
        // idle afterwards lets the grid lay out and paint before a test clicks.
        HWND panel = ShowPanel();
        LoadAll();
        EXPECT_TRUE(PumpUntil([&] { return !NoticesOf(NotifyUserTools).empty(); }));
        automation::PumpUntilIdle();
        return panel;
    }
    // The centre of item `index`'s box (of `count` items) on the screen.
    POINT ItemPoint(HWND panel, int index, int count) const
    {
        HWND grid = Grid(panel);
        const CRect cell = CellOf(grid, index, count);
        // 33 is half of the 66-pixel item box, so the point is the box's centre.
        return OnScreen(grid, cell.left + 33, cell.top + 33);
    }
    // What the menu that a right click at `point` opens shows; it is then
    // closed with no choice.
    std::vector<platform::window::MenuItemInfo> MenuAt(POINT point) const
    {
        std::vector<platform::window::MenuItemInfo> items;
        // The watcher is set before the click so it sees the menu when it opens. It is restored
        // afterwards so later clicks behave as before. If no menu opens, the result is empty.
        auto previous = platform::window::SetMenuWatcher([&items](HWND menu) {
            items = platform::window::OpenMenuItems(menu);
            platform::window::DismissMenu(menu);
        });
        automation::Click(point, automation::Button::Right);
        automation::PumpUntilIdle();
        platform::window::SetMenuWatcher(previous);
        return items;
    }

    // Returns the library's state number for a tool. These tests see 0 for an unlisted tool, 1 for
    // listed, 4 for installed and 5 for running.
    int State(int toolId) const { return Export<brannock::GetToolStateForWendlowProc>("GetToolStateForWendlow")(toolId); }
    // A failing ASSERT here returns from this helper only; the calling test goes on.
    void LoadAll() const { ASSERT_TRUE(Export<brannock::LoadAllBrannockItemsAndDoOtherProc>("LoadAllBrannockItemsAndDoOther")()); }
};

} // namespace

// Checks both the binary's exported symbol table and that each name resolves in the loaded
// library.
TEST_F(BrannockLibrary, ShowsExactlyItsSeventeenExports)
{
    EXPECT_EQ(DefinedDynamicSymbols(m_module.Native("Brannock.dll")), kExports);
    for (const std::string& name : kExports)
        EXPECT_NE(GetProcAddress(m_library, name.c_str()), nullptr) << name;
}

TEST_F(BrannockLibrary, ShowPlacesOnePanelThatDestroyEnds)
{
    // With no parent, Show returns 0, and placing the panel before any panel exists returns false.
    EXPECT_EQ(Export<brannock::ShowBrannockWndProc>("ShowBrannockWnd")(nullptr), 0) << "no parent, no panel";
    EXPECT_FALSE(Export<brannock::SetBrannockWndPosProc>("SetBrannockWndPos")(m_host, 0));
    HWND panel = ShowPanel();
    ASSERT_TRUE(IsWindow(panel));
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_EQ(GetParent(panel), m_host);
    RECT placed {};
    GetWindowRect(panel, &placed);
    // 800 x 600 less the border of 5 on both sides, the top of 30, the
    // bottom of 10 and the reserve of 40 under the panel.
    EXPECT_EQ(placed.left - 20, 5);
    EXPECT_EQ(placed.top - 20, 30);
    EXPECT_EQ(placed.right - placed.left, 790);
    EXPECT_EQ(placed.bottom - placed.top, 520);
    HWND grid = Grid(panel);
    ASSERT_TRUE(IsWindow(grid));
    RECT gridClient {};
    GetClientRect(grid, &gridClient);
    EXPECT_EQ(gridClient.right, 790) << "the grid fills the panel";

    // With 0 as the second argument the 40-pixel reserve is no longer left, so the height is 600 -
    // 30 - 10 = 560.
    EXPECT_TRUE(Export<brannock::SetBrannockWndPosProc>("SetBrannockWndPos")(m_host, 0));
    GetWindowRect(panel, &placed);
    EXPECT_EQ(placed.bottom - placed.top, 560);
    // The panel is shrunk by hand. A second Show returns the existing window's handle as an int
    // and leaves the size alone.
    SetWindowPos(panel, nullptr, 0, 0, 300, 200, SWP_NOZORDER);
    EXPECT_EQ(Export<brannock::ShowBrannockWndProc>("ShowBrannockWnd")(m_host), static_cast<int>(HandleValue(panel)));
    GetWindowRect(panel, &placed);
    EXPECT_EQ(placed.right - placed.left, 300) << "an existing panel is not moved again";

    // Destroy succeeds once. Both Destroy and ReLoad then return false with no panel, and a new
    // Show creates a different window.
    EXPECT_TRUE(Export<brannock::DestroyBrannockWndProc>("DestroyBrannockWnd")());
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_FALSE(Export<brannock::DestroyBrannockWndProc>("DestroyBrannockWnd")());
    EXPECT_FALSE(Export<brannock::ReLoadBrannockItemsProc>("ReLoadBrannockItems")());
    HWND again = ShowPanel();
    EXPECT_TRUE(IsWindow(again));
    EXPECT_NE(again, panel);
}

TEST_F(BrannockLibrary, LoadsTheUserListInItsOrderWithStatesFromItsFiles)
{
    WriteCatalogue();
    // The local program's file must exist for its entry to be kept.
    m_module.WriteBytes("local/notes.exe", "#!/bin/sh\n");
    // Positions 2, 0, -1 and 1: the local program first, then 41, 12 and 30 last.
    WriteUserList("user.ini", "天空之城|12:2|助手|30:-1|地图|41:1|" + platform::GbkToUtf8(m_module.Folder().GetString())
            + "local\\notes.exe|*笔记:0");
    ShowPanel();
    LoadAll();
    ASSERT_TRUE(PumpUntil([&] { return !NoticesOf(NotifyUserTools).empty(); }));
    automation::PumpUntilIdle();

    // State follows from the files written by WriteCatalogue and from the registry value.
    EXPECT_EQ(State(12), 1) << "listed: its program is missing";
    EXPECT_EQ(State(30), 4) << "installed: its program is there";
    EXPECT_EQ(State(41), 4) << "installed where the registry says";
    EXPECT_EQ(State(99), 0);
    // The local program is reported as -101:0. The catalogue tools follow as id:GameId in order
    // 12, 30, 41, not in the grid's order, which puts 41 before 12.
    EXPECT_EQ(NoticesOf(NotifyUserTools).back().text, "-101:0|12:512|30:530|41:541");
    // The saved list keeps the order the grid shows.
    const std::string saved = m_module.ReadUtf8("traviktools/users/user.ini");
    EXPECT_NE(saved.find("|*笔记:0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("41:1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("12:2"), std::string::npos) << saved;
    // Positions are renumbered on save: 30's -1 becomes 3, the place after 0, 1 and 2.
    EXPECT_NE(saved.find("30:3"), std::string::npos) << saved;
    // docs/screenshots/tool_panel.png (with TRAVIK_SCREENSHOT_DIR set).
    const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
    // Without the variable, the picture goes into the fixture's temporary folder, so the check
    // still runs.
    const std::string shot = keep != nullptr ? std::string(keep) + "/tool_panel.png" : m_registry.Native("tool_panel.png");
    EXPECT_EQ(automation::WriteWindowPng(m_host, shot), automation::ShotStatus::Ok);
}

TEST_F(BrannockLibrary, TellsTheHostOfADetailsClick)
{
    WriteCatalogue();
    WriteUserList("user.ini", "天空之城|12:0");
    HWND panel = ShowPanel();
    LoadAll();
    ASSERT_TRUE(PumpUntil([&] { return !NoticesOf(NotifyUserTools).empty(); }));
    automation::PumpUntilIdle();
    HWND grid = Grid(panel);
    const CRect cell = CellOf(grid, 0, 1);
    // The name under the item's box.
    automation::Click(OnScreen(grid, cell.left + 33, cell.top + 74));
    ASSERT_TRUE(PumpUntil([&] { return !NoticesOf(NotifyShowToolDetails).empty(); }));
    EXPECT_EQ(NoticesOf(NotifyShowToolDetails).front().value, 12);
}

TEST_F(BrannockLibrary, AnnouncesTheUpgradeListOnceAfterThreeMinutes)
{
    // A local clock stands in for real time. The library is unloaded before the hook is cleared,
    // so no timer of the library is left to use it.
    platform::VirtualClock clock;
    platform::SetClockForTesting(&clock);
    HWND panel = ShowPanel();
    automation::PumpUntilIdle();
    // At 179 s nothing has been sent; the extra second reaches exactly 180 s (three minutes). The
    // later 400 s shows that the notice is not repeated.
    clock.AdvanceMillis(179000);
    automation::PumpUntilIdle();
    EXPECT_TRUE(NoticesOf(NotifyUpgradeList).empty());
    clock.AdvanceMillis(1000);
    automation::PumpUntilIdle();
    ASSERT_EQ(NoticesOf(NotifyUpgradeList).size(), 1u);
    EXPECT_EQ(NoticesOf(NotifyUpgradeList).front().text, "0\n");
    clock.AdvanceMillis(400000);
    automation::PumpUntilIdle();
    EXPECT_EQ(NoticesOf(NotifyUpgradeList).size(), 1u);
    EXPECT_TRUE(IsWindow(panel));
    Unload();
    platform::SetClockForTesting(nullptr);
}

TEST_F(BrannockLibrary, AClickOnAnInstalledToolRunsItUntilItEnds)
{
    WriteCatalogue();
    // The probe keeps the tool's process running until ReleaseProbe, so state 5 can be observed
    // before it returns to 4.
    PlaceToolProbe("tools/30/helper.exe");
    WriteUserList("user.ini", "助手|30:0");
    HWND panel = ShowLoaded();
    automation::Click(ItemPoint(panel, 0, 1));
    ASSERT_TRUE(PumpUntil([&] { return State(30) == 5 && ProbeRuns("tools/30") == 1; }));
    ReleaseProbe("tools/30");
    ASSERT_TRUE(PumpUntil([&] { return State(30) == 4; }));
}

TEST_F(BrannockLibrary, ItemMenusOfferWhatTheToolAllows)
{
    WriteCatalogue();
    m_module.WriteBytes("local/notes.exe", "#!/bin/sh\n");
    WriteUserList("user.ini", platform::GbkToUtf8(m_module.Folder().GetString()) + "local\\notes.exe|*笔记:0|地图|41:1");
    HWND panel = ShowLoaded();
    struct Item {
        std::string utf8;
        UINT_PTR id;
        bool greyed;
    };
    // Menu texts come back in GBK and are converted to UTF-8 to match the literals.
    const auto itemsOf = [](const std::vector<platform::window::MenuItemInfo>& shown) {
        std::vector<Item> items;
        for (const auto& item : shown)
            items.push_back({ platform::GbkToUtf8(item.text), item.id, item.greyed });
        return items;
    };
    const auto expect = [](const std::vector<Item>& shown, const std::vector<Item>& expected) {
        // A failing ASSERT ends only this lambda, so the remaining cases still run.
        ASSERT_EQ(shown.size(), expected.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].utf8, expected[i].utf8) << i;
            EXPECT_EQ(shown[i].id, expected[i].id) << i;
            EXPECT_EQ(shown[i].greyed, expected[i].greyed) << i;
        }
    };
    {
        SCOPED_TRACE("a local program");
        expect(itemsOf(MenuAt(ItemPoint(panel, 0, 2))),
            { { "重命名", 32771, false }, { "删除工具", 32772, false }, { "批量删除", 32773, false } });
    }
    {
        SCOPED_TRACE("an archive tool whose program is there and whose unpacker is not");
        expect(itemsOf(MenuAt(ItemPoint(panel, 1, 2))),
            { { "卸载工具", 32775, false }, { "删除安装包", 0, true }, { "删除工具", 32772, false }, { "批量删除", 32773, false },
                { "详细介绍", 32776, false }, { "分享给好友", 32777, false }, { "创建桌面快捷方式", 32778, false } });
    }
    {
        SCOPED_TRACE("the list");
        HWND grid = Grid(panel);
        RECT client {};
        GetClientRect(grid, &client);
        // A point 20 pixels inside the bottom-right corner lies outside both cells, so the list's
        // own menu opens.
        expect(itemsOf(MenuAt(OnScreen(grid, client.right - 20, client.bottom - 20))),
            { { "添加工具", 32779, false }, { "批量删除", 32780, false } });
    }
}

TEST_F(BrannockLibrary, ARunningToolIsNotDeleted)
{
    WriteCatalogue();
    PlaceToolProbe("tools/30/helper.exe");
    WriteUserList("user.ini", "助手|30:0");
    HWND panel = ShowLoaded();
    const POINT item = ItemPoint(panel, 0, 1);
    automation::Click(item);
    ASSERT_TRUE(PumpUntil([&] { return State(30) == 5; }));
    // Picks 32772, the delete command ("删除工具") seen in the item menus, as soon as the menu opens.
    auto previous = platform::window::SetMenuWatcher([](HWND menu) { platform::window::PickMenuItem(menu, 32772); });
    automation::Click(item, automation::Button::Right);
    automation::PumpUntilIdle();
    platform::window::SetMenuWatcher(previous);
    // glimmick.log holds the message boxes the library asked for. Both the delete confirmation and
    // the refusal must appear there.
    const std::string asked = platform::GbkToUtf8(m_registry.ReadFile("glimmick.log"));
    EXPECT_NE(asked.find("工具删除提示|是否确定要删除该工具？|确定|取消|250|135"), std::string::npos) << asked;
    EXPECT_NE(asked.find("提示|该工具正在运行，无法删除！|确定|280|135"), std::string::npos) << asked;
    EXPECT_EQ(State(30), 5);
    // The tool's entry file is still there, and its state stays 5 (running).
    EXPECT_TRUE(m_module.Exists("traviktools/nimbetskin/30/Tamlor.txt"));
    ReleaseProbe("tools/30");
    ASSERT_TRUE(PumpUntil([&] { return State(30) == 4; }));
}

TEST_F(BrannockLibrary, TheSkinsColourFileChoosesTheGridsBackground)
{
    struct Case {
        const char* name;
        int skinIndex;
        bool colourFile;
        // 0x00BBGGRR.
        COLORREF background;
    };
    // Order matters: the skin 7 case expects the colour left by the skin 1 case before it.
    static const Case kCases[] = {
        { "skin 2 with its colour file", 2, true, 0xF7FFF6 },
        { "skin 2 without it", 2, false, 0xFCF6EF },
        { "skin 1", 1, true, 0xFDF0F9 },
        { "skin 7 keeps the colour before it", 7, true, 0xFDF0F9 },
        { "skin 3", 3, true, 0xEFF3F6 },
        { "the built-in skin", 0, true, 0xFCF6EF },
    };
    HWND panel = ShowPanel();
    HWND grid = Grid(panel);
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.name);
        const std::string folder = "traviktools/Skin/Skin" + std::to_string(test.skinIndex) + "/";
        // The whole Skin folder is removed so a colour file from an earlier case cannot linger.
        std::filesystem::remove_all(m_module.Native("traviktools/Skin"));
        if (test.colourFile)
            m_module.WriteBytes(folder + "Color.ini", "[Color]\r\n");
        m_module.WriteBytes("SetConfig.ini", "[SkinSet]\r\nSkinIndex=" + std::to_string(test.skinIndex) + "\r\n");
        Export<brannock::SwitchSkinPaintForBrannockProc>("SwitchSkinPaintForBrannock")();
        automation::PumpUntilIdle();
        RECT client {};
        GetClientRect(grid, &client);
        // Converts COLORREF 0x00BBGGRR to the opaque 0xAARRGGBB that PixelAt returns; for example
        // 0xF7FFF6 becomes 0xFFF6FFF7.
        const std::uint32_t expected = 0xFF000000u | ((test.background & 0xFF) << 16) | (test.background & 0xFF00)
            | ((test.background >> 16) & 0xFF);
        // A point 4 pixels from the bottom-left corner; no list is loaded here, so no item covers
        // it.
        EXPECT_EQ(automation::PixelAt(grid, { 4, client.bottom - 4 }), expected);
    }
}
