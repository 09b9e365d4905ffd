/*
 * Drives a CToolGridCtrl hosted in a GridHost through real key, mouse and drag input to check its
 * in-place rename and its file drop target. The GridRename fixture adds six tools and opens the
 * rename edit on tool 3 before each test. Each key or text input is followed by a pump, so the
 * edit's and the grid's handlers run before any check. Commits are read back from the host's
 * renames list and drops from its addedPaths list. The last test registers a CToolDropTarget on a
 * bare window to record the messages it forwards for each drag callback.
 */
#include "tests/toolpanel/grid/GridTestSupport.h"

#include "net/helpers/ShellLinks.h"

#include "tests/platform/window/TestWindows.h"
#include "tests/support/files/TempFolder.h"

#include "platform/base/CodePage.h"
#include "platform/framework/dragdrop/COleDataObject.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dragdrop/DragDrop.h"
#include "platform/window/input/Input.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace testsupport;
namespace automation = platform::window::automation;

// Looks the edit up by its control id on each call, so a test sees whatever child holds that id at
// that moment.
HWND EditOf(CToolGridCtrl& grid)
{
    return ::GetDlgItem(grid, CToolGridCtrl::RenameEditId);
}

// GetWindowRect gives screen coordinates; MapWindowPoints with a null source converts both corners
// into parent's client coordinates.
CRect WindowRectIn(HWND window, HWND parent)
{
    CRect rect;
    GetWindowRect(window, &rect);
    // Passing the rect as two POINTs relies on RECT's layout of left, top, right, bottom.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class GridRename : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host.AddTools(6);
        // BeginRename and RemoveItem take the tool's id, which counts from 1, while GetItemName
        // takes a zero-based position, so id 3 is read back at position 2.
        m_host.grid().BeginRename(3, 0, FALSE);
        // The pump lets the edit be created, placed and focused before a test looks at it.
        m_host.Pump();
    }
    // The text goes in as key input and is pumped, so the edit's change and the grid's reaction
    // both happen before the caller checks.
    void Type(const char* gbk)
    {
        automation::TypeText(gbk);
        m_host.Pump();
    }
    void Tap(UINT key)
    {
        automation::TapKey(key);
        m_host.Pump();
    }

    // The cell rectangles, widths and click points in these tests depend on this 300 by 250 size.
    GridHost m_host { SIZE { 300, 250 } };
};

TEST_F(GridRename, TheEditOpensOverTheNameWithAllOfItSelected)
{
    HWND edit = EditOf(m_host.grid());
    EXPECT_TRUE(IsWindowVisible(edit));
    EXPECT_EQ(WindowRectIn(edit, m_host.grid()), CRect(149, 76, 215, 92)) << "the third cell's name band";
    EXPECT_EQ(GetFocus(), edit);
    char text[64] {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, GBK("工具3"));
    // Both start at 9, so a 0 read back shows EM_GETSEL wrote it; an end of 5 is the GBK byte
    // length of the name, two bytes for each Chinese character plus one for the digit.
    DWORD start = 9;
    DWORD end = 9;
    ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
}

TEST_F(GridRename, TheEditGrowsWithTheTextButNotItsHeight)
{
    HWND edit = EditOf(m_host.grid());
    // Each row: the text before a typed byte, then the edit's width.
    struct Step {
        const char* typed;
        int width;
    };
    // The first typed byte replaces the selected name. Up to twelve characters fit the 66-pixel
    // band (215 - 149); the thirteenth and fourteenth each widen the edit by 6 pixels, to 72 and
    // then 78.
    const Step steps[] = {
        { "a", 66 },
        { "aaaaaaaaa", 66 },
        { "a", 66 },
        { "a", 66 },
        { "b", 72 },
        { "c", 78 },
    };
    int typed = 0;
    for (const Step& step : steps) {
        Type(step.typed);
        typed += static_cast<int>(std::strlen(step.typed));
        // Labels any failure with the running count of typed bytes.
        SCOPED_TRACE(typed);
        CRect rect = WindowRectIn(edit, m_host.grid());
        EXPECT_EQ(rect.Width(), step.width);
        EXPECT_EQ(rect.Height(), 16);
        EXPECT_EQ(rect.left, 149) << "it keeps its place";
    }
    // Deleting narrows it back with the text while the text is wider than
    // the name band; from there it keeps its width.
    for (int i = 0; i < 14; ++i)
        Tap(VK_BACK);
    // Fourteen backspaces empty the text: the first takes it from 78 to 72, and once twelve
    // characters fit the band the edit stays at 72 rather than going back to 66.
    EXPECT_EQ(WindowRectIn(edit, m_host.grid()).Width(), 72);
}

TEST_F(GridRename, EnterCommitsOnceAndTheGridShowsTheNewName)
{
    Type(GBK("新名字"));
    Tap(VK_RETURN);
    ASSERT_EQ(m_host.renames.size(), 1u);
    EXPECT_EQ(m_host.renames[0], std::make_pair(3, std::string(GBK("新名字"))));
    EXPECT_FALSE(IsWindowVisible(EditOf(m_host.grid())));
    EXPECT_EQ(m_host.grid().GetItemName(2), GBK("新名字"));
    // A second Enter and a click on the first icon come after the edit is hidden.
    Tap(VK_RETURN);
    m_host.Click(m_host.IconCentre(0));
    EXPECT_EQ(m_host.renames.size(), 1u) << "later keys and clicks commit nothing more";
}

TEST_F(GridRename, AClickElsewhereInTheGridCommitsOnce)
{
    Type("abc");
    // A point in the grid's lower right, away from the edit over the third cell.
    m_host.Click({ 280, 230 });
    ASSERT_EQ(m_host.renames.size(), 1u);
    EXPECT_EQ(m_host.renames[0].second, "abc");
    EXPECT_FALSE(IsWindowVisible(EditOf(m_host.grid())));
}

TEST_F(GridRename, DeactivatingThePanelCommitsOnce)
{
    Type("abc");
    // A separate popup takes activation, so the commit comes from the panel losing activation with
    // no click on the grid.
    HWND other = testsupport::MakeWindow(WS_POPUP | WS_VISIBLE, { 600, 100, 700, 200 });
    SetActiveWindow(other);
    m_host.Pump();
    ASSERT_EQ(m_host.renames.size(), 1u);
    EXPECT_EQ(m_host.renames[0].second, "abc");
    DestroyWindow(other);
}

TEST_F(GridRename, TheEditCommitsWhenToldOfADeactivation)
{
    Type("abc");
    ::SendMessage(EditOf(m_host.grid()), WM_ACTIVATE, WA_INACTIVE, 0);
    m_host.Pump();
    ASSERT_EQ(m_host.renames.size(), 1u);
    EXPECT_EQ(m_host.renames[0].second, "abc");
    EXPECT_FALSE(IsWindowVisible(EditOf(m_host.grid())));
}

TEST_F(GridRename, EscapeNeitherCancelsNorCommits)
{
    Type("abc");
    // Escape leaves both the record list and the edit's text as they were.
    Tap(VK_ESCAPE);
    EXPECT_TRUE(m_host.renames.empty());
    EXPECT_TRUE(IsWindowVisible(EditOf(m_host.grid())));
    char text[64] {};
    GetWindowText(EditOf(m_host.grid()), text, sizeof text);
    EXPECT_STREQ(text, "abc");
}

TEST_F(GridRename, AnEmptyNameIsPassedOnAsItIs)
{
    // SetUp selected the whole name, so one backspace empties it; the empty string is recorded
    // with id 3 rather than refused.
    Tap(VK_BACK);
    Tap(VK_RETURN);
    ASSERT_EQ(m_host.renames.size(), 1u);
    EXPECT_EQ(m_host.renames[0], std::make_pair(3, std::string()));
}

TEST_F(GridRename, RemovingTheItemCancelsItsRename)
{
    Type("abc");
    // Removing the tool under rename hides the edit without committing; the later click shows no
    // pending commit fires then.
    m_host.grid().RemoveItem(3, 0, FALSE);
    m_host.Pump();
    EXPECT_FALSE(IsWindowVisible(EditOf(m_host.grid())));
    m_host.Click({ 280, 230 });
    EXPECT_TRUE(m_host.renames.empty());
    EXPECT_EQ(m_host.Order(), (std::vector<int> { 1, 2, 4, 5, 6 }));
}

class GridDrop : public ::testing::Test {
protected:
    // Three tools before each drop test, so Order starts as 1, 2, 3.
    void SetUp() override { m_host.AddTools(3); }
    POINT Screen(POINT client) const { return m_host.Screen(client); }
    std::string Path(const char* relative) const { return m_folder.System(relative); }

    testsupport::TempFolder m_folder;
    GridHost m_host { SIZE { 300, 250 } };
};

TEST_F(GridDrop, DroppedFilesAndShortcutsAddProgramsThroughThePanel)
{
    const std::string target = GBK("\\opt\\tools\\计算器.exe");
    ASSERT_TRUE(CreateShellLink(CString(target.c_str()), CString(Path("calc.lnk").c_str()), "", ""));
    ASSERT_TRUE(CreateShellLink(CString("\\opt\\tools\\upper.exe"), CString(Path("upper.LNK").c_str()), "", ""));
    // Plain text, so resolving it as a shortcut fails.
    m_folder.WriteFile("broken.lnk", "not a shortcut");
    // Five paths in this order; the expected addedPaths keeps that order, with calc.lnk replaced
    // by its target and broken.lnk left out.
    const std::vector<std::string> dropped { Path("a.exe"), Path("calc.lnk"), Path("broken.lnk"), Path("upper.LNK"),
        Path("b.exe") };

    platform::window::DragSession drag(platform::window::MakeFileListData(dropped));
    // The first move enters the grid and the second moves to (60, 40); each reports a copy, as
    // files are on offer.
    EXPECT_EQ(drag.MoveTo(Screen({ 200, 150 })), DROPEFFECT_COPY);
    EXPECT_EQ(drag.MoveTo(Screen({ 60, 40 })), DROPEFFECT_COPY);
    m_host.Pump();
    EXPECT_EQ(automation::PixelAt(m_host.grid(), { 74, 50 }), 0xFF000000u) << "the insertion mark after the first item";
    EXPECT_EQ(drag.DropAt(Screen({ 60, 40 })), DROPEFFECT_COPY);
    m_host.Pump();

    // In the shell's order; the link resolved, the broken one skipped, a
    // path ending in ".LNK" passed on as it is.
    EXPECT_EQ(m_host.addedPaths, (std::vector<std::string> { Path("a.exe"), target, Path("upper.LNK"), Path("b.exe") }));
    EXPECT_NE(automation::PixelAt(m_host.grid(), { 74, 50 }), 0xFF000000u) << "the mark goes with the drop";
    // The grid hands the paths on and inserts no items of its own, so the order stays at the three
    // tools from SetUp.
    EXPECT_EQ(m_host.Order(), (std::vector<int> { 1, 2, 3 })) << "the panel adds the programs";
}

TEST_F(GridDrop, DataWithoutFilesIsRefused)
{
    // Text-only data holds no file list, so both the move and the drop report DROPEFFECT_NONE and
    // no path is reported.
    platform::window::DragSession drag(platform::window::MakeTextData("some text"));
    EXPECT_EQ(drag.MoveTo(Screen({ 60, 40 })), DROPEFFECT_NONE);
    EXPECT_EQ(drag.DropAt(Screen({ 60, 40 })), DROPEFFECT_NONE);
    m_host.Pump();
    EXPECT_TRUE(m_host.addedPaths.empty());
}

TEST_F(GridDrop, LeavingTheGridTakesTheMarkAway)
{
    platform::window::DragSession drag(platform::window::MakeFileListData({ Path("a.exe") }));
    drag.MoveTo(Screen({ 200, 150 }));
    drag.MoveTo(Screen({ 60, 40 }));
    m_host.Pump();
    EXPECT_EQ(automation::PixelAt(m_host.grid(), { 74, 50 }), 0xFF000000u);
    // The drag leaves mid-way: the mark must be erased and no path reported.
    drag.Leave();
    m_host.Pump();
    EXPECT_NE(automation::PixelAt(m_host.grid(), { 74, 50 }), 0xFF000000u);
    EXPECT_TRUE(m_host.addedPaths.empty());
}

// A window that records the drop messages its target sends it.
class DropRecorder : public CWnd {
public:
    // One record per drop message, with fields copied from the COleDropInfo passed in wParam; a
    // null wParam records zeros and no data.
    struct Seen {
        UINT message;
        DWORD keyState;
        DROPEFFECT effect;
        CPoint point;
        bool hadData;
    };
    std::vector<Seen> seen;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const DropMessages& drop = ToolDropMessages();
        // Only the four drop messages are recorded; every other message gets CWnd's default
        // handling.
        if (message == drop.dragEnter || message == drop.dragOver || message == drop.drop || message == drop.dragLeave) {
            const auto* info = reinterpret_cast<const COleDropInfo*>(wParam);
            seen.push_back({ message, info ? info->m_dwKeyState : 0, info ? info->m_dropEffect : 0,
                info ? info->m_point : CPoint(), info && info->m_pDataObject });
            // Every drop message is answered with DROPEFFECT_COPY.
            return DROPEFFECT_COPY;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ToolDropTarget, EachCallbackIsOneMessageAndADropCarriesNoKeys)
{
    DropRecorder window;
    // A 100 by 100 popup at screen (400, 300), so the screen point (410, 320) maps to client (10,
    // 20), as the first record shows.
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 400, 300, 100, 100, nullptr, 0));
    CToolDropTarget target;
    ASSERT_TRUE(target.Register(&window));
    {
        // Two moves and a drop give three records: dragEnter for the first move, dragOver for the
        // second, then drop.
        platform::window::DragSession drag(platform::window::MakeFileListData({ "\\x.exe" }));
        drag.MoveTo({ 410, 320 });
        drag.MoveTo({ 420, 330 });
        drag.DropAt({ 420, 330 });
    }
    const DropMessages& drop = ToolDropMessages();
    ASSERT_EQ(window.seen.size(), 3u);
    EXPECT_EQ(window.seen[0].message, drop.dragEnter);
    // The button held during the drag shows in the enter record's key state.
    EXPECT_EQ(window.seen[0].keyState, MK_LBUTTON);
    EXPECT_EQ(window.seen[0].point, CPoint(10, 20));
    EXPECT_TRUE(window.seen[0].hadData);
    EXPECT_EQ(window.seen[1].message, drop.dragOver);
    EXPECT_EQ(window.seen[2].message, drop.drop);
    // Key state is 0 on the drop record, even though it was MK_LBUTTON on enter.
    EXPECT_EQ(window.seen[2].keyState, 0u);
    EXPECT_EQ(window.seen[2].effect, DROPEFFECT_COPY);
    {
        // A second session that enters and then leaves adds two records, making five; the leave
        // carries no data object.
        platform::window::DragSession drag(platform::window::MakeFileListData({ "\\x.exe" }));
        drag.MoveTo({ 410, 320 });
        drag.Leave();
    }
    ASSERT_EQ(window.seen.size(), 5u);
    EXPECT_EQ(window.seen[4].message, drop.dragLeave);
    EXPECT_FALSE(window.seen[4].hadData);
    // Revokes the registration before the window it was registered on is destroyed.
    target.Revoke();
    window.DestroyWindow();
}

} // namespace
