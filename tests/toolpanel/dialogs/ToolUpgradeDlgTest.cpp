/*
 * Tests the upgrade dialog. It lists the catalogue tools of the group whose upgrade is Forced or
 * Optional, all of them ticked. Select All and row clicks untick only the optional ones. Update
 * writes the ticked ids to the shared UpgradeList and posts WM_TOOL_UPGRADE_SELECTED to the panel.
 * SetUp mixes in tools the dialog must leave out, and each test reads the tree from its script
 * while the dialog is still open.
 */
#include "tests/toolpanel/dialogs/DialogHarness.h"

#include "toolpanel/PanelMessages.h"
#include "toolpanel/ToolRecord.h"
#include "toolpanel/dialogs/SelectedToolLists.h"
#include "toolpanel/dialogs/ToolUpgradeDlg.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DialogHarness;
using namespace toolpanel;

HWND Tree(HWND dialog)
{
    return GetDlgItem(dialog, CToolUpgradeDlg::TreeId);
}

CTreeCtrl& TreeOf(HWND dialog)
{
    return *static_cast<CTreeCtrl*>(CWnd::FromHandle(Tree(dialog)));
}

// (id, ticked) per row.
std::vector<std::pair<int32_t, bool>> RowsOf(HWND dialog)
{
    std::vector<std::pair<int32_t, bool>> rows;
    for (const auto& row : DialogHarness::ToolRows(Tree(dialog)))
        rows.emplace_back(row.id, row.ticked);
    return rows;
}

bool SelectAllTicked(HWND dialog)
{
    return SendMessage(GetDlgItem(dialog, CToolUpgradeDlg::SelectAllId), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

using Rows = std::vector<std::pair<int32_t, bool>>;

class ToolUpgradeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 99 is not a catalogue tool; it shows whether the dialog replaced the list or left it
        // alone.
        UpgradeList().Replace({ 99 });
        // Of these six tools only 4, 9 and 13 belong in the list: 6 has no upgrade, 15 has a
        // silent one, and 11 is in group 1.
        m_harness.AddTool(4, "连连看", 0, UpgradeKind::Optional);
        m_harness.AddTool(9, "魔域助手", 0, UpgradeKind::Forced);
        m_harness.AddTool(6, "截图工具", 0, UpgradeKind::None);
        m_harness.AddTool(11, "网页游戏", 1, UpgradeKind::Optional);
        m_harness.AddTool(13, "开心农场", 0, UpgradeKind::Optional);
        m_harness.AddTool(15, "闪电加速器", 0, UpgradeKind::Silent);
    }

    INT_PTR Run(std::function<void(HWND)> script)
    {
        m_harness.WhenOpened(std::move(script));
        CToolUpgradeDlg dialog(m_harness, 0, nullptr);
        return dialog.DoModal();
    }

    DialogHarness m_harness;
};

TEST_F(ToolUpgradeDialog, ListsTheForcedAndOptionalUpgradesOfTheGroupAllTicked)
{
    Rows rows;
    bool selectAll = false;
    bool shot = false;
    EXPECT_EQ(Run([&](HWND dialog) {
        rows = RowsOf(dialog);
        selectAll = SelectAllTicked(dialog);
        shot = DialogHarness::Screenshot(dialog, "tool_upgrade");
        DialogHarness::ClickItem(dialog, CToolUpgradeDlg::CloseButtonId);
    }),
        IDCANCEL);
    // Rows follow the catalogue's insertion order, with 6, 11 and 15 left out.
    EXPECT_EQ(rows, (Rows { { 4, true }, { 9, true }, { 13, true } }));
    EXPECT_TRUE(selectAll);
    EXPECT_TRUE(shot);
    // Closing leaves the list at {99} and posts nothing to the panel.
    EXPECT_EQ(UpgradeList().Copy(), std::vector<int32_t> { 99 }) << "closing keeps the list";
    EXPECT_TRUE(m_harness.PanelMessages(WM_TOOL_UPGRADE_SELECTED).empty());
}

TEST_F(ToolUpgradeDialog, SelectAllUnticksOnlyOptionalUpgradesAndTicksThemAgain)
{
    Rows unticked;
    Rows ticked;
    Run([&](HWND dialog) {
        // The first click unticks Select All, which unticks 4 and 13 but not the forced 9; the
        // second click ticks them all again.
        DialogHarness::ClickItem(dialog, CToolUpgradeDlg::SelectAllId);
        unticked = RowsOf(dialog);
        DialogHarness::ClickItem(dialog, CToolUpgradeDlg::SelectAllId);
        ticked = RowsOf(dialog);
        DialogHarness::ClickItem(dialog, CToolUpgradeDlg::CloseButtonId);
    });
    EXPECT_EQ(unticked, (Rows { { 4, false }, { 9, true }, { 13, false } }));
    EXPECT_EQ(ticked, (Rows { { 4, true }, { 9, true }, { 13, true } }));
}

TEST_F(ToolUpgradeDialog, AForcedUpgradeStaysTickedWhateverTheUserClicks)
{
    Rows afterBox;
    Rows afterText;
    bool forcedSelected = false;
    Run([&](HWND dialog) {
        // Row 1 is tool 9. Clicking its box twice, and then its text, must leave it ticked both
        // times.
        DialogHarness::ClickRowBox(Tree(dialog), 1);
        DialogHarness::ClickRowBox(Tree(dialog), 1);
        afterBox = RowsOf(dialog);
        DialogHarness::ClickRowText(Tree(dialog), 1);
        afterText = RowsOf(dialog);
        CTreeCtrl& tree = TreeOf(dialog);
        // A click on the text still selects the row, even though its tick cannot change.
        forcedSelected = tree.GetItemData(tree.GetSelectedItem()) == 9;
        DialogHarness::ClickItem(dialog, CToolUpgradeDlg::CloseButtonId);
    });
    EXPECT_EQ(afterBox, (Rows { { 4, true }, { 9, true }, { 13, true } }));
    EXPECT_EQ(afterText, afterBox);
    EXPECT_TRUE(forcedSelected);
}

TEST_F(ToolUpgradeDialog, UpdateSendsTheTickedIdsInTreeOrderToThePanel)
{
    EXPECT_EQ(Run([&](HWND dialog) {
        // Unticks rows 0 and 2, which are tools 4 and 13, leaving only the forced 9 ticked.
        DialogHarness::ClickRowBox(Tree(dialog), 0);
        DialogHarness::ClickRowBox(Tree(dialog), 2);
        // Esc does not close a skinned dialog.
        DialogHarness::TapKey(VK_ESCAPE);
        DialogHarness::ClickItem(dialog, CToolUpgradeDlg::UpdateButtonId);
    }),
        IDOK);
    // The list is replaced, not added to: {99} becomes {9}.
    EXPECT_EQ(UpgradeList().Copy(), std::vector<int32_t> { 9 });
    // One message goes to the panel for the whole selection.
    EXPECT_EQ(m_harness.PanelMessages(WM_TOOL_UPGRADE_SELECTED).size(), 1u);
}

TEST_F(ToolUpgradeDialog, WithANumberedSkinFolderTheDialogTakesItsImages)
{
    m_harness.UseSkin(1);
    bool shot = false;
    EXPECT_EQ(Run([&](HWND dialog) {
        // Unticking every optional row leaves the forced 9, so Update still writes {9}.
        DialogHarness::ClickItem(dialog, CToolUpgradeDlg::SelectAllId);
        shot = DialogHarness::Screenshot(dialog, "tool_upgrade_skin1");
        DialogHarness::ClickItem(dialog, CToolUpgradeDlg::UpdateButtonId);
    }),
        IDOK);
    EXPECT_TRUE(shot);
    EXPECT_EQ(UpgradeList().Copy(), std::vector<int32_t> { 9 });
}

} // namespace
