/*
 * Drives the emulated common controls through messages, synthetic input and painted pixels. The
 * Controls fixture installs a virtual clock and creates a visible popup to act as parent. Make()
 * adds children with a control id, ScreenPoint() turns client points into the screen points the
 * automation clicks take, and Paint() flushes painting before pixels are read. The tree helpers
 * read and write an item's state image, which TVS_CHECKBOXES trees use as the tick box: 1
 * unticked, 2 ticked. Tests cover the rich edit box, progress bar, tree, tooltip, scroll bar and a
 * dialog built from a template.
 */
#include "platform/window/controls/CommonControls.h"

#include "platform/base/Clock.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/controls/EditControl.h"
#include "platform/window/controls/ScrollBar.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

// Pixel checks treat this value as the unpainted background, so "not white" means something was
// drawn there.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is installed before any window exists and removed in TearDown only after the
        // top window is destroyed and its messages are pumped. The click tests advance it a second
        // between clicks.
        platform::SetClockForTesting(&m_clock);
        m_top = MakeWindow(WS_POPUP | WS_VISIBLE, { 100, 100, 500, 400 });
        automation::PumpUntilIdle();
        ClearSeen();
    }
    void TearDown() override
    {
        DestroyWindow(m_top);
        automation::PumpUntilIdle();
        platform::SetClockForTesting(nullptr);
    }
    HWND Make(const char* className, DWORD style, RECT rect, int id, const char* text = "")
    {
        // A child's control id travels in the HMENU parameter, and the corner rect becomes a
        // position and size: { 10, 10, 210, 110 } gives 200 x 100 at (10, 10).
        return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top, rect.right - rect.left,
            rect.bottom - rect.top, m_top, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    }
    POINT ScreenPoint(HWND window, POINT client)
    {
        ClientToScreen(window, &client);
        return client;
    }
    void Paint()
    {
        // UpdateWindow runs the top window's pending paint, and pumping lets queued child paints
        // finish before PixelAt reads them.
        UpdateWindow(m_top);
        automation::PumpUntilIdle();
    }

    platform::VirtualClock m_clock;
    HWND m_top = nullptr;
};

// Appends a top-level item with the given text and item data, returning its handle, or null if the
// insert failed.
HTREEITEM AddRoot(HWND tree, const char* text, LPARAM data)
{
    TVINSERTSTRUCTA insert {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

UINT StateImage(HWND tree, HTREEITEM item)
{
    TVITEMA request {};
    request.mask = TVIF_HANDLE | TVIF_STATE;
    request.hItem = item;
    request.stateMask = TVIS_STATEIMAGEMASK;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&request));
    // The state image index lives in bits 12-15 of the state, so shifting right by 12 yields it:
    // 0x2000 becomes 2.
    return request.state >> 12;
}

void SetStateImage(HWND tree, HTREEITEM item, UINT image)
{
    TVITEMA request {};
    request.mask = TVIF_HANDLE | TVIF_STATE;
    request.hItem = item;
    // INDEXTOSTATEIMAGEMASK(2) is 2 << 12, and the state mask limits the change to those bits,
    // leaving other state flags alone.
    request.state = INDEXTOSTATEIMAGEMASK(image);
    request.stateMask = TVIS_STATEIMAGEMASK;
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&request));
}

} // namespace

TEST_F(Controls, TextBoxKeepsItsLinesAndShowsABarOnlyWhenTheyOverflow)
{
    HWND box = Make(RICHEDIT_CLASSA, ES_MULTILINE | ES_READONLY | WS_VSCROLL, { 10, 10, 210, 110 }, 1005);
    SetWindowText(box, "one\r\ntwo\r\n");
    char text[64] = {};
    GetWindowText(box, text, sizeof(text));
    EXPECT_STREQ(text, "one\r\ntwo\r\n");
    Paint();
    // (195, 50) lies near the right edge of the 200-pixel-wide box, where the vertical bar would
    // appear. Two lines fit, so the spot stays white.
    EXPECT_EQ(automation::PixelAt(box, { 195, 50 }), kWhite);
    // Typing never changes a read-only box.
    SendMessage(box, WM_CHAR, 'x', 0);
    GetWindowText(box, text, sizeof(text));
    EXPECT_STREQ(text, "one\r\ntwo\r\n");

    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "line " + std::to_string(i) + "\r\n";
    SetWindowText(box, many.c_str());
    Paint();
    // Forty lines overflow the 100-pixel height, so the bar now covers that spot.
    EXPECT_NE(automation::PixelAt(box, { 195, 50 }), kWhite);
}

TEST_F(Controls, ProgressRangeAndPositionAreClampedSixteenBitValues)
{
    HWND bar = Make(PROGRESS_CLASSA, 0, { 10, 10, 112, 30 }, 1008);
    struct Step {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        int position;
    };
    // Each step checks the message's return value, then PBM_GETPOS. In the fifth step,
    // MAKELPARAM(10, 60000) packs low 10 and high 60000. 60000 would be negative as a signed
    // 16-bit value, yet the range keeps it, and the old position 5 is raised to the new minimum
    // 10. The reply is the old range, (0, 20).
    const Step steps[] = {
        { "default range 0-100", PBM_SETPOS, 40, 0, 0, 40 },
        { "set range answers the old one", PBM_SETRANGE, 0, MAKELPARAM(0, 20), MAKELPARAM(0, 100), 20 },
        { "a position above the range is clamped", PBM_SETPOS, 50, 0, 20, 20 },
        { "set position answers the old one", PBM_SETPOS, 5, 0, 20, 5 },
        { "the range keeps 16 bits", PBM_SETRANGE, 0, MAKELPARAM(10, 60000), MAKELPARAM(0, 20), 10 },
        { "large positions fit", PBM_SETPOS, 59999, 0, 10, 59999 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(SendMessage(bar, step.message, step.wParam, step.lParam), step.result);
        EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), step.position);
    }
}

TEST_F(Controls, ProgressPaintsTheDoneShareOfTheBar)
{
    HWND bar = Make(PROGRESS_CLASSA, 0, { 10, 10, 112, 30 }, 1008);
    SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessage(bar, PBM_SETPOS, 50, 0);
    Paint();
    // The bar is 102 pixels wide, so at 50 of 100, x = 25 falls in the done part and x = 75 in the
    // rest.
    std::uint32_t done = automation::PixelAt(bar, { 25, 10 });
    std::uint32_t left = automation::PixelAt(bar, { 75, 10 });
    EXPECT_NE(done, left);
    SendMessage(bar, PBM_SETPOS, 100, 0);
    Paint();
    // At full position the right half takes the done colour too.
    EXPECT_EQ(automation::PixelAt(bar, { 75, 10 }), done);
}

TEST_F(Controls, TreeItemsKeepOrderDataAndSelection)
{
    HWND tree = Make(WC_TREEVIEWA, 0, { 10, 10, 210, 210 }, 12004);
    HTREEITEM first = AddRoot(tree, "first", 3);
    HTREEITEM second = AddRoot(tree, "second", 7);
    ASSERT_TRUE(first && second);
    // Roots keep insertion order, and asking for the next item after the last returns 0.
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), first);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(first))), second);
    EXPECT_EQ(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(second)), 0);

    TVITEMA request {};
    char text[16] = {};
    request.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT;
    request.hItem = second;
    request.pszText = text;
    // For this ANSI request the buffer size in characters equals its size in bytes.
    request.cchTextMax = sizeof(text);
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&request)));
    EXPECT_EQ(request.lParam, 7);
    EXPECT_STREQ(text, "second");

    // Setting the height answers the previous one, 16 by default here.
    EXPECT_EQ(SendMessage(tree, TVM_SETITEMHEIGHT, 18, 0), 16);
    EXPECT_EQ(SendMessage(tree, TVM_GETITEMHEIGHT, 0, 0), 18);
    EXPECT_TRUE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second)));
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), second);
    // Only root items exist.
    TVINSERTSTRUCTA child {};
    child.hParent = first;
    child.hInsertAfter = TVI_LAST;
    EXPECT_EQ(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&child)), 0);
}

TEST_F(Controls, TreeHitTestNamesThePartUnderThePoint)
{
    HWND tree = Make(WC_TREEVIEWA, 0, { 10, 10, 210, 210 }, 12004);
    // The checkbox style is added after creation; the hit and click tests depend on it reserving
    // the state icon column at the left of each row.
    SetWindowLong(tree, GWL_STYLE, GetWindowLong(tree, GWL_STYLE) | static_cast<LONG>(TVS_CHECKBOXES));
    SendMessage(tree, TVM_SETITEMHEIGHT, 18, 0);
    HTREEITEM first = AddRoot(tree, "a", 1);
    HTREEITEM second = AddRoot(tree, "b", 2);
    struct Case {
        const char* name;
        POINT point;
        UINT flags;
        HTREEITEM item;
    };
    // With rows 18 high, the first row covers y 0-17 and the second 18-35. The state icon spans x
    // 0-15, so (15, 20) is its last pixel on the second row. Points outside the client report
    // direction flags and no item.
    const Case cases[] = {
        { "state icon of the first row", { 2, 5 }, TVHT_ONITEMSTATEICON, first },
        { "last state icon pixel", { 15, 20 }, TVHT_ONITEMSTATEICON, second },
        { "label", { 18, 5 }, TVHT_ONITEMLABEL, first },
        { "right of the label", { 150, 20 }, TVHT_ONITEMRIGHT, second },
        { "below the items", { 20, 100 }, TVHT_NOWHERE, nullptr },
        { "above the client", { 20, -3 }, TVHT_ABOVE, nullptr },
        { "left of the client", { -3, 5 }, TVHT_TOLEFT, nullptr },
        { "below and right", { 300, 300 }, TVHT_BELOW | TVHT_TORIGHT, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVHITTESTINFO info {};
        info.pt = c.point;
        // flags is preset to a value no case expects, proving the hit test always writes it.
        info.flags = 0xDEAD;
        auto hit = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        EXPECT_EQ(hit, c.item);
        EXPECT_EQ(info.hItem, c.item);
        EXPECT_EQ(info.flags, c.flags);
    }
}

TEST_F(Controls, TreeClickAsksTheParentBeforeTogglingAndHonoursAVeto)
{
    HWND tree = Make(WC_TREEVIEWA, 0, { 10, 10, 210, 210 }, 12004);
    SetWindowLong(tree, GWL_STYLE, GetWindowLong(tree, GWL_STYLE) | static_cast<LONG>(TVS_CHECKBOXES));
    SendMessage(tree, TVM_SETITEMHEIGHT, 18, 0);
    HTREEITEM item = AddRoot(tree, "tool", 5);
    EXPECT_EQ(StateImage(tree, item), 1u);

    LRESULT answer = 0;
    std::vector<UINT> imageAtNotify;
    // The handler checks the notification header's sender and id, and records the state image as
    // it is when NM_CLICK arrives. Its return value comes from `answer`.
    SetHandler(m_top, [&](HWND, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
        if (message != WM_NOTIFY) {
            handled = false;
            return 0;
        }
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        EXPECT_EQ(header->hwndFrom, tree);
        EXPECT_EQ(header->idFrom, 12004u);
        EXPECT_EQ(wParam, 12004u);
        if (header->code == NM_CLICK)
            imageAtNotify.push_back(StateImage(tree, item));
        return answer;
    });
    // (8, 9) is the middle of the first row's tick box.
    POINT box = ScreenPoint(tree, { 8, 9 });
    automation::Click(box);
    automation::PumpUntilIdle();
    ASSERT_EQ(imageAtNotify.size(), 1u);
    // The image is still 1 at notify time, so the parent is asked before the toggle.
    EXPECT_EQ(imageAtNotify[0], 1u);
    EXPECT_EQ(StateImage(tree, item), 2u);

    // A nonzero reply to NM_CLICK vetoes the toggle, so the item stays at 2.
    answer = 1;
    m_clock.AdvanceMillis(1000);
    automation::Click(box);
    automation::PumpUntilIdle();
    EXPECT_EQ(imageAtNotify.size(), 2u);
    EXPECT_EQ(StateImage(tree, item), 2u);

    // A handler that unticks first sees the toggle tick again (a forced
    // upgrade stays ticked).
    answer = 0;
    SetHandler(m_top, [&](HWND, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
        handled = message == WM_NOTIFY;
        if (handled)
            SetStateImage(tree, item, 1);
        return 0;
    });
    m_clock.AdvanceMillis(1000);
    automation::Click(box);
    automation::PumpUntilIdle();
    // The toggle is applied after the notification, starting from the state the handler left: 1
    // goes back to 2.
    EXPECT_EQ(StateImage(tree, item), 2u);

    // A click on the label selects without toggling.
    SetHandler(m_top, nullptr);
    m_clock.AdvanceMillis(1000);
    automation::Click(ScreenPoint(tree, { 20, 9 }));
    automation::PumpUntilIdle();
    // x = 20 is past the 16-pixel state icon, so the click lands on the label.
    EXPECT_EQ(StateImage(tree, item), 2u);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), item);
}

TEST_F(Controls, TreePaintsATickForCheckedItems)
{
    HWND tree = Make(WC_TREEVIEWA, 0, { 10, 10, 210, 210 }, 12004);
    SetWindowLong(tree, GWL_STYLE, GetWindowLong(tree, GWL_STYLE) | static_cast<LONG>(TVS_CHECKBOXES));
    SendMessage(tree, TVM_SETITEMHEIGHT, 18, 0);
    HTREEITEM item = AddRoot(tree, "tool", 5);
    Paint();
    // The middle of the box: (8, 9) lies on the tick's path.
    EXPECT_EQ(automation::PixelAt(tree, { 8, 9 }), kWhite);
    // Setting state image 2 ticks the item without any click.
    SetStateImage(tree, item, 2);
    Paint();
    // The tick now covers the middle of the box.
    EXPECT_NE(automation::PixelAt(tree, { 8, 9 }), kWhite);
}

TEST_F(Controls, TooltipKeepsOneTextPerTool)
{
    HWND button = Make("Button", 0, { 10, 10, 60, 30 }, 23015);
    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, button, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tip);
    TOOLINFOA info {};
    info.cbSize = sizeof(info);
    // With TTF_IDISHWND, uId holds the tool window's handle, so the tool is identified by hwnd and
    // button together.
    info.uFlags = TTF_IDISHWND;
    info.hwnd = m_top;
    info.uId = reinterpret_cast<UINT_PTR>(button);
    info.lpszText = const_cast<LPSTR>("\xBA\xF3\xCD\xCB");
    EXPECT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
    // Adding the same tool again fails and the count stays 1.
    EXPECT_FALSE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    SendMessage(tip, TTM_ACTIVATE, TRUE, 0);

    char text[80] = "wrong";
    TOOLINFOA query = info;
    query.lpszText = text;
    SendMessage(tip, TTM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(text, "\xBA\xF3\xCD\xCB");

    info.lpszText = const_cast<LPSTR>("refresh");
    SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
    // wParam is the buffer size, so 4 bytes hold "ref" and a terminator.
    SendMessage(tip, TTM_GETTEXT, 4, reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(text, "ref");
    // Updating the text replaces it in place without adding a tool.
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

    SendMessage(tip, TTM_SETTIPTEXTCOLOR, RGB(1, 2, 3), 0);
    SendMessage(tip, TTM_SETTIPBKCOLOR, RGB(4, 5, 6), 0);
    EXPECT_EQ(SendMessage(tip, TTM_GETTIPTEXTCOLOR, 0, 0), static_cast<LRESULT>(RGB(1, 2, 3)));
    EXPECT_EQ(SendMessage(tip, TTM_GETTIPBKCOLOR, 0, 0), static_cast<LRESULT>(RGB(4, 5, 6)));

    MSG relayed { button, WM_MOUSEMOVE, 0, 0, 0, { 0, 0 } };
    // Relaying a mouse message answers 0.
    EXPECT_EQ(SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed)), 0);
    // A popup made with a child parent is owned by the top-level window and
    // goes with it.
    DestroyWindow(button);
    EXPECT_TRUE(IsWindow(tip));
    DestroyWindow(m_top);
    // The top window is destroyed here already, so TearDown's DestroyWindow finds it gone.
    EXPECT_FALSE(IsWindow(tip));
}

TEST_F(Controls, ScrollBarBaseGetsDoubleClicksAndShowsOnRequest)
{
    HWND bar = Make("ScrollBar", SBS_VERT | SBS_LEFTALIGN, { 300, 10, 315, 210 }, 100);
    SetHandler(m_top, nullptr);
    // Record what reaches the bar through a subclass, as its users do.
    static WNDPROC original = nullptr;
    // The replacement window procedure is a capture-less lambda turned into a plain function
    // pointer by '+', so the original procedure and the log live in statics. clear() resets the
    // log on each run.
    static std::vector<UINT> presses;
    presses.clear();
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtr(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(
        +[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
                presses.push_back(message);
            return CallWindowProc(original, window, message, wParam, lParam);
        })));
    EXPECT_TRUE(GetWindowLong(bar, GWL_STYLE) & SBS_VERT);
    automation::DoubleClick(ScreenPoint(bar, { 5, 5 }));
    automation::PumpUntilIdle();
    // A double-click reaches the bar as a press followed by WM_LBUTTONDBLCLK.
    EXPECT_EQ(presses, (std::vector<UINT> { WM_LBUTTONDOWN, WM_LBUTTONDBLCLK }));

    // For SB_CTL, ShowScrollBar shows or hides the scroll bar control window itself.
    EXPECT_TRUE(ShowScrollBar(bar, SB_CTL, FALSE));
    EXPECT_FALSE(IsWindowVisible(bar));
    EXPECT_TRUE(ShowScrollBar(bar, SB_CTL, TRUE));
    EXPECT_TRUE(IsWindowVisible(bar));
    // A scroll bar control has no SB_VERT bar of its own, so the call fails.
    EXPECT_FALSE(ShowScrollBar(bar, SB_VERT, TRUE));
}

TEST_F(Controls, TemplateItemsOfEveryControlClassMakeADialog)
{
    platform::window::DialogTemplate t;
    t.style = WS_CHILD | WS_VISIBLE | DS_SETFONT;
    t.cx = 200;
    t.cy = 150;
    t.fontFace = "\xCB\xCE\xCC\xE5";
    t.fontPointSize = 9;
    // Each item gives a class, id, style, extended style, position, size and initial text. The
    // progress item alone lacks WS_VISIBLE.
    t.items = {
        { "Edit", 23014, WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 5, 5, 80, 12, "query" },
        { RICHEDIT_CLASSA, 1005, WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 5, 20, 150, 50, "" },
        { PROGRESS_CLASSA, 12022, 0, 0, 13, 49, 80, 14, "" },
        { WC_TREEVIEWA, 12004, WS_VISIBLE | WS_BORDER, 0, 7, 80, 150, 60, "" },
    };
    HWND dialog = CreateDialogIndirectParam(nullptr, &t, m_top, nullptr, 0);
    ASSERT_TRUE(dialog);
    char text[16] = {};
    GetWindowText(GetDlgItem(dialog, 23014), text, sizeof(text));
    EXPECT_STREQ(text, "query");
    // DS_SETFONT reaches the controls.
    EXPECT_TRUE(SendMessage(GetDlgItem(dialog, 1005), WM_GETFONT, 0, 0));
    // Only styles named in the item apply, so the progress bar stays hidden.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 12022)));
    // Template controls start from their defaults: position 0 and an empty tree.
    EXPECT_EQ(SendMessage(GetDlgItem(dialog, 12022), PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(SendMessage(GetDlgItem(dialog, 12004), TVM_GETCOUNT, 0, 0), 0);
    DestroyWindow(dialog);
}
