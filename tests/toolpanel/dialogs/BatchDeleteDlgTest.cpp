/*
 * Drives the batch delete dialog as a user would. Each test scripts clicks that run once the modal
 * dialog is open. It then checks the tree's rows, the dialog's size, the ids left in the shared
 * delete list and the WM_TOOL_DELETE_SELECTED messages sent to the panel. The delete list starts
 * as { 99 } so a test can tell whether the dialog replaced it.
 */
#include "tests/toolpanel/dialogs/DialogHarness.h"

#include "platform/window/automation/Automation.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/dialogs/BatchDeleteDlg.h"
#include "toolpanel/dialogs/SelectedToolLists.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::DialogHarness;
namespace automation = platform::window::automation;

HWND Tree(HWND dialog)
{
    // The tree holds one row per listed tool, each with a tick box.
    return GetDlgItem(dialog, CBatchDeleteDlg::TreeId);
}

using Rows = std::vector<DialogHarness::ToolRow>;

class BatchDeleteDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 99 belongs to no tool, so finding it after the dialog closes means the dialog left the
        // list alone.
        toolpanel::DeleteList().Replace({ 99 });
        m_harness.AddTool(7, "连连看");
        m_harness.AddTool(3, "截图工具");
        m_harness.AddTool(12, "魔域助手");
        // Tool 20 gets a third argument of 1 and is the one the rows test does not see; only 3, 7
        // and 12 are listed.
        m_harness.AddTool(20, "网页游戏", 1);
    }

    INT_PTR Run(std::function<void(HWND)> script)
    {
        // The script is registered before DoModal, which blocks until the script closes the dialog
        // and returns how it was closed.
        m_harness.WhenOpened(std::move(script));
        CBatchDeleteDlg dialog(m_harness, 0, nullptr);
        return dialog.DoModal();
    }

    DialogHarness m_harness;
};

TEST_F(BatchDeleteDialog, ListsTheGroupsToolsInIdOrderUnticked)
{
    Rows rows;
    SIZE size {};
    EXPECT_EQ(Run([&](HWND dialog) {
        rows = DialogHarness::ToolRows(Tree(dialog));
        RECT rect {};
        GetWindowRect(dialog, &rect);
        size = { rect.right - rect.left, rect.bottom - rect.top };
        DialogHarness::ClickItem(dialog, CBatchDeleteDlg::CloseButtonId);
    }),
        IDCANCEL);
    // Rows come in id order 3, 7, 12, not in the insertion order 7, 3, 12, and none is ticked at
    // open.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, 3);
    EXPECT_EQ(rows[1].id, 7);
    EXPECT_EQ(rows[2].id, 12);
    EXPECT_EQ(rows[0].text, toolpanel::testing::Gbk("截图工具").GetString());
    for (const auto& row : rows)
        EXPECT_FALSE(row.ticked);
    // The window rectangle covers the whole dialog: 280 by 300 pixels.
    EXPECT_EQ(size.cx, 280);
    EXPECT_EQ(size.cy, 300);
    EXPECT_EQ(toolpanel::DeleteList().Copy(), std::vector<int32_t> { 99 }) << "the close button deletes nothing";
    EXPECT_TRUE(m_harness.PanelMessages(WM_TOOL_DELETE_SELECTED).empty());
}

TEST_F(BatchDeleteDialog, TickedToolsGoToTheDeleteListInTreeOrderAndThePanelIsAsked)
{
    bool shot = false;
    EXPECT_EQ(Run([&](HWND dialog) {
        // In the id-ordered tree, rows 2 and 0 are tools 12 and 3. The list gets them in tree
        // order, 3 then 12, whatever the click order.
        DialogHarness::ClickRowBox(Tree(dialog), 2);
        DialogHarness::ClickRowBox(Tree(dialog), 0);
        // A click on a name selects the tool; it does not tick it.
        DialogHarness::ClickRowText(Tree(dialog), 1);
        // Esc does not close a skinned dialog.
        DialogHarness::TapKey(VK_ESCAPE);
        shot = DialogHarness::Screenshot(dialog, "batch_delete");
        // Since Esc left the dialog open, the screenshot and this click still reach it, and Delete
        // ends it with IDOK.
        DialogHarness::ClickItem(dialog, CBatchDeleteDlg::DeleteButtonId);
    }),
        IDOK);
    EXPECT_TRUE(shot);
    EXPECT_EQ(toolpanel::DeleteList().Copy(), (std::vector<int32_t> { 3, 12 }));
    ASSERT_EQ(m_harness.PanelMessages(WM_TOOL_DELETE_SELECTED).size(), 1u);
}

TEST_F(BatchDeleteDialog, SelectAllTicksAndUnticksEveryToolAndHandTicksCountAfterwards)
{
    Rows allTicked;
    Rows noneTicked;
    EXPECT_EQ(Run([&](HWND dialog) {
        // Select all toggles: the first click ticks every row and the second unticks them. Ticking
        // row 1, tool 7, by hand then makes 7 the only id.
        DialogHarness::ClickItem(dialog, CBatchDeleteDlg::SelectAllId);
        allTicked = DialogHarness::ToolRows(Tree(dialog));
        DialogHarness::ClickItem(dialog, CBatchDeleteDlg::SelectAllId);
        noneTicked = DialogHarness::ToolRows(Tree(dialog));
        DialogHarness::ClickRowBox(Tree(dialog), 1);
        DialogHarness::ClickItem(dialog, CBatchDeleteDlg::DeleteButtonId);
    }),
        IDOK);
    for (const auto& row : allTicked)
        EXPECT_TRUE(row.ticked);
    for (const auto& row : noneTicked)
        EXPECT_FALSE(row.ticked);
    EXPECT_EQ(toolpanel::DeleteList().Copy(), std::vector<int32_t> { 7 });
}

TEST_F(BatchDeleteDialog, DeleteWithNothingTickedEmptiesTheListAndStillAsksThePanel)
{
    // With nothing ticked, Delete still replaces the list, with nothing, and still sends one
    // message.
    EXPECT_EQ(Run([&](HWND dialog) { DialogHarness::ClickItem(dialog, CBatchDeleteDlg::DeleteButtonId); }), IDOK);
    EXPECT_TRUE(toolpanel::DeleteList().Copy().empty());
    EXPECT_EQ(m_harness.PanelMessages(WM_TOOL_DELETE_SELECTED).size(), 1u);
}

// A point of the caption band between the title and the close button.
constexpr POINT kBackground { 200, 14 };

TEST_F(BatchDeleteDialog, ANumberedSkinFolderReplacesTheBackgroundAndAMissingFileKeepsTheBuiltIn)
{
    std::uint32_t builtIn = 0;
    Run([&](HWND dialog) {
        automation::PumpUntilIdle();
        // This pixel, with no skin chosen, is the built-in background the later runs compare
        // against.
        builtIn = automation::PixelAt(dialog, kBackground);
        DialogHarness::ClickItem(dialog, CBatchDeleteDlg::CloseButtonId);
    });
    m_harness.UseSkin(2);
    std::uint32_t skinned = 0;
    bool shot = false;
    Run([&](HWND dialog) {
        automation::PumpUntilIdle();
        skinned = automation::PixelAt(dialog, kBackground);
        DialogHarness::ClickItem(dialog, CBatchDeleteDlg::SelectAllId);
        shot = DialogHarness::Screenshot(dialog, "batch_delete_skin2");
        DialogHarness::ClickItem(dialog, CBatchDeleteDlg::CloseButtonId);
    });
    EXPECT_TRUE(shot);
    EXPECT_NE(skinned, builtIn);
    // With the skin's background file removed, the dialog falls back to its built-in image, so the
    // pixel matches the first run.
    std::filesystem::remove(m_harness.Module().Native("traviktools/Skin/Skin2/General/PopupBoxBk.png"));
    std::uint32_t missing = 0;
    Run([&](HWND dialog) {
        automation::PumpUntilIdle();
        missing = automation::PixelAt(dialog, kBackground);
        DialogHarness::ClickItem(dialog, CBatchDeleteDlg::CloseButtonId);
    });
    EXPECT_EQ(missing, builtIn);
}

} // namespace
