/*
 * Lays out a grid of thirty tools on a virtual screen the size of the panel, puts it in a busy
 * state, checks a few visible facts and saves a screenshot. Items get skin icons by resource id 1
 * to 30, two new marks, a download progress and an open rename with typed text, and the pointer
 * rests on a long name until its tip shows. The PNG goes to the folder named by an environment
 * variable and is kept when that is set; otherwise it goes to the temporary folder and is deleted.
 */
#include "tests/toolpanel/grid/GridTestSupport.h"

#include "skin/painter/SkinImageLoad.h"

#include "platform/base/CodePage.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace testsupport;
namespace automation = platform::window::automation;

// Used for both the virtual screen and the host, so the screenshot covers the panel exactly.
constexpr SIZE kPanel { 310, 420 };

struct Tool {
    const char* name;
    const char* zone;
};

// Thirty tools as a user's list holds them; icons 1 to 30 of the tests'
// manifest.
const Tool kTools[] = {
    { "魔域助手", "网络游戏" }, { "连连看", "休闲游戏" }, { "截图工具", "实用工具" }, { "开心农场", "休闲游戏" },
    { "剑侠情缘辅助工具箱", "网络游戏" }, { "闪电加速器", "实用工具" }, { "宝石迷阵", "休闲游戏" }, { "手柄设置", "本地工具" },
    { "城堡守卫", "单机游戏" }, { "音乐盒", "实用工具" }, { "星际争霸", "单机游戏" }, { "播放器", "实用工具" },
    { "系统清理", "实用工具" }, { "三国志", "单机游戏" }, { "心跳回忆", "休闲游戏" }, { "网速测试", "实用工具" },
    { "钻石矿工", "休闲游戏" }, { "游戏手柄", "本地工具" }, { "塔防三国", "网络游戏" }, { "听歌识曲", "实用工具" },
    { "星空棋牌", "网络游戏" }, { "视频转换", "实用工具" }, { "齿轮大师", "休闲游戏" }, { "刀剑神域", "网络游戏" },
    { "爱消除", "休闲游戏" }, { "雷霆战机", "单机游戏" }, { "宝石大亨", "休闲游戏" }, { "手柄映射", "本地工具" },
    { "王国保卫战", "单机游戏" }, { "音效大师", "实用工具" },
};

TEST(GridScreenshot, ThirtyToolsWithATipADownloadAndARename)
{
    // Reset to 1280 by 800 at the end, after the host's scope closes, so later tests see the usual
    // screen.
    platform::window::SetVirtualScreenForTesting(kPanel.cx, kPanel.cy, RECT { 0, 0, kPanel.cx, kPanel.cy });
    {
        GridHost host(kPanel);
        MoveWindow(host.parent(), 0, 0, kPanel.cx, kPanel.cy, TRUE);
        // Counts from 1 and is both the icon's resource id and the item's id.
        int id = 1;
        for (const Tool& tool : kTools) {
            auto icon = LoadSkinImageFromResource(static_cast<UINT>(id), CString("PNG"));
            host.grid().AddImageItem(icon.get(), GBK(tool.zone), GBK(tool.name), id, -1);
            ++id;
        }
        // New in the list, as the panel marks a tool it just added.
        host.grid().SetItemMarks(2, 0, 1, 1, FALSE);
        host.grid().SetItemMarks(11, 0, 1, 1, FALSE);
        // Takes id 6, which GetCellRect reads at zero-based position 5 for the download bar check.
        host.grid().SetItemProgress(6, 0, 45, FALSE);
        host.grid().BeginRename(7, 0, FALSE);
        host.Pump();
        automation::TypeText(GBK("我的宝石"));
        host.Pump();
        // The pointer rests on the long name of tool 5 until its tip shows.
        const POINT name = host.NameCentre(4);
        host.MoveTo(name);
        // A second move, one pixel over, gives the grid a move inside the same name; advancing 500
        // ms of test time lets the tip's timer fire without a real wait.
        host.MoveTo({ name.x + 1, name.y });
        host.AdvanceAndPump(500);

        EXPECT_EQ(host.grid().GetItemCount(), 30);
        // With thirty items the scroll bar is expected to be showing, and the rename edit stays
        // open after the typing.
        EXPECT_TRUE(IsWindowVisible(::GetDlgItem(host.grid(), CToolGridCtrl::ScrollBarId)));
        EXPECT_TRUE(IsWindowVisible(::GetDlgItem(host.grid(), CToolGridCtrl::RenameEditId)));
        CRect bar = host.grid().GetCellRect(5);
        EXPECT_EQ(automation::PixelAt(host.grid(), { bar.left + 7, bar.bottom - 34 }), 0xFF0B2138u) << "the download bar";

        const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
        const std::filesystem::path folder = keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path();
        const std::filesystem::path path = folder / "tool_grid.png";
        EXPECT_EQ(automation::WriteScreenPng(path.string()), automation::ShotStatus::Ok);
        // A file over 5000 bytes shows the capture holds more than a near-empty image.
        EXPECT_GT(std::filesystem::file_size(path), 5000u);
        if (!keep)
            std::filesystem::remove(path);
    }
    platform::window::SetVirtualScreenForTesting(1280, 800, RECT { 0, 0, 1280, 800 });
}

} // namespace
