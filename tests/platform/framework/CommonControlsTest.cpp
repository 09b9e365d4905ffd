/*
 * Tests the standard control wrappers as children of a popup parent that SetUp creates and
 * TearDown destroys. TearDown pumps messages until idle so the destruction finishes. The tests
 * cover tree items with data and check boxes, tooltip tools keyed by their window, edit selection,
 * progress position, and a scroll bar with no stored scroll information.
 */
#include "platform/framework/controls/ControlWrappers.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"

#include <gtest/gtest.h>

namespace automation = platform::window::automation;

namespace {

class CommonControlWrappers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0)); }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        // Handles the messages left over from destroying the parent before the next test starts.
        automation::PumpUntilIdle();
    }
    template <typename Control>
    void Make(Control& control, const char* className, DWORD style, UINT id)
    {
        // Every control made this way covers (10,10)–(210,210) in the parent.
        ASSERT_TRUE(control.CreateEx(0, className, "", WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 210, 210), &m_parent, id));
    }

    CWnd m_parent;
};

} // namespace

TEST_F(CommonControlWrappers, TreeItemsCarryDataAndChecksInOrder)
{
    CTreeCtrl tree;
    Make(tree, WC_TREEVIEWA, 0, 12004);
    // The check-box style is added after the control is created.
    tree.ModifyStyle(0, TVS_CHECKBOXES);
    // SetItemHeight returns the previous height of 16.
    EXPECT_EQ(tree.SetItemHeight(18), 16);
    EXPECT_EQ(tree.GetItemHeight(), 18);
    const int ids[] = { 3, 7, 12 };
    for (int id : ids) {
        // Inserting at TVI_LAST keeps the items in the order 3, 7, 12 at the root level.
        HTREEITEM item = tree.InsertItem(("tool " + std::to_string(id)).c_str(), TVI_ROOT, TVI_LAST);
        ASSERT_TRUE(item);
        EXPECT_TRUE(tree.SetItemData(item, static_cast<DWORD_PTR>(id)));
        EXPECT_FALSE(tree.GetCheck(item));
    }
    EXPECT_EQ(tree.GetCount(), 3u);
    HTREEITEM second = tree.GetNextSiblingItem(tree.GetRootItem());
    EXPECT_TRUE(tree.SetCheck(second));
    std::vector<DWORD_PTR> ticked;
    // Walks the root-level items in order and collects the data of the checked ones.
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetCheck(item))
            ticked.push_back(tree.GetItemData(item));
    }
    EXPECT_EQ(ticked, (std::vector<DWORD_PTR> { 7 }));
    EXPECT_EQ(tree.GetItemText(second), CString("tool 7"));

    UINT flags = 0;
    // With 18-pixel rows, the first row covers y 0–17 and the second 18–35. So y=20 falls in the
    // second row, and x=5 lands on its state icon.
    EXPECT_EQ(tree.HitTest(CPoint(5, 20), &flags), second);
    EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);
    EXPECT_TRUE(tree.SelectItem(second));
    EXPECT_EQ(tree.GetSelectedItem(), second);
    // A null item gives data 0.
    EXPECT_EQ(tree.GetItemData(nullptr), 0u);
}

TEST_F(CommonControlWrappers, TooltipToolsAreTheirWindows)
{
    CWnd button;
    Make(button, "Button", 0, 23015);
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&button));
    // The tool is identified by the button window itself, which later calls use to find its text.
    EXPECT_TRUE(tip.AddTool(&button, "back"));
    tip.Activate(TRUE);
    EXPECT_EQ(tip.GetToolCount(), 1);
    CString text;
    tip.GetText(text, &button);
    EXPECT_EQ(text, CString("back"));
    tip.UpdateTipText("forward", &button);
    tip.GetText(text, &button);
    EXPECT_EQ(text, CString("forward"));
    tip.SetTipTextColor(RGB(1, 2, 3));
    tip.SetTipBkColor(RGB(4, 5, 6));
    // The background color is read back with a raw message, to check that the wrapper passed it
    // on.
    EXPECT_EQ(tip.SendMessage(TTM_GETTIPBKCOLOR), static_cast<LRESULT>(RGB(4, 5, 6)));
    tip.DestroyWindow();
}

TEST_F(CommonControlWrappers, EditProgressAndScrollBarPassTheirValues)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(0, 0, 66, 20), &m_parent, 20000));
    edit.SetWindowText("name");
    // An end of -1 selects to the end, so the end reported is 4, the length of "name".
    edit.SetSel(0, -1);
    int start = -1;
    int end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);

    CProgressCtrl progress;
    Make(progress, PROGRESS_CLASSA, 0, 12022);
    progress.SetRange(0, 3);
    // SetPos returns the previous position, 0.
    EXPECT_EQ(progress.SetPos(2), 0);
    EXPECT_EQ(progress.GetPos(), 2);

    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_LEFTALIGN, CRect(0, 0, 0, 0), &m_parent, 100));
    bar.ShowScrollBar(FALSE);
    EXPECT_FALSE(bar.IsWindowVisible());
    SCROLLINFO info {};
    // The base class keeps no scroll information: its users do.
    EXPECT_FALSE(bar.GetScrollInfo(&info, SIF_ALL));
}
