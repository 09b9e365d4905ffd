// What a user does on the X server reaches the layer as it does headless:
// xdotool clicks, drags, sizes, types and turns the wheel; the cursor,
// focus, capture, minimising and the window manager's close follow.

#include "tests/platform/x11/PresentedDialog.h"
#include "tests/platform/x11/PresenterFixture.h"

#include "platform/base/CodePage.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"

#include <algorithm>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

// Formats a point as the two xdotool coordinate words "x y", which Words splits apart again; for
// example {120, 45} gives "120 45".
std::string At(POINT point)
{
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

// Splits on single spaces, so a whole xdotool command can be written as one string. Each space
// ends a word: two spaces in a row give an empty word, and a trailing space adds none. For example
// "click 1" gives {"click", "1"}.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        words.push_back(text.substr(start, end - start));
        // When no space is left, find returns npos and substr takes the rest of the text. Start
        // then jumps to the end, which stops the loop; npos + 1 would otherwise wrap to zero and
        // start again from the front.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return words;
}

// Screen rectangle of the window. If GetWindowRect fails, the zeroed rect is returned, which reads
// as an empty rect at the origin.
RECT RectOf(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    return rect;
}

// Window text as bytes in the layer's code page, so any non-ASCII text is compared against
// GBK(...) and not UTF-8. Text longer than 255 bytes is cut off.
std::string TextOf(HWND window)
{
    char text[256] = {};
    GetWindowText(window, text, sizeof(text));
    return text;
}

// True if a recorded message parameter, such as a WM_COMMAND or WM_SYSCOMMAND value, was seen at
// least once.
bool Has(const std::vector<WPARAM>& values, WPARAM value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

TEST_F(PresenterTest, XdotoolClicksAButtonAndTypesIntoTheEdit)
{
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open());
    Present();
    HWND button = GetDlgItem(dialog, kButtonId);
    HWND edit = GetDlgItem(dialog, kEditId);

    // Xdotool pumps this thread while xdotool runs and presents afterwards, so the click's
    // BN_CLICKED is already recorded when the next line checks for it.
    Xdotool(Words("mousemove " + At(automation::CentreOf(button)) + " click 1"));
    EXPECT_TRUE(Has(dialog.Commands(), MAKEWPARAM(kButtonId, BN_CLICKED)));

    Xdotool(Words("mousemove " + At(automation::CentreOf(edit)) + " click 1"));
    // Clicking the edit gives it the layer's focus, which is where the keys typed next must go.
    EXPECT_EQ(GetFocus(), edit);
    // Real keys: the skinned dialog swallows the space bar's key-down, as
    // it does on the platform, so the space never reaches the edit.
    Xdotool({ "type", "--delay", "5", "Tool 7!" });
    EXPECT_EQ(TextOf(edit), "Tool7!");
    // Characters the keymap lacks come as Unicode; the edit gets them as GBK.
    TypeOnASpareKey(U"工具");
    EXPECT_EQ(TextOf(edit), std::string("Tool7!") + GBK("工具"));
    // One BackSpace removes the whole last character, that is both of its GBK bytes and not just
    // one.
    Xdotool({ "key", "BackSpace" });
    EXPECT_EQ(TextOf(edit), std::string("Tool7!") + GBK("工"));

    // Button 4 is the X wheel-up button. The pointer is still over the edit, and the dialog counts
    // WM_MOUSEWHEEL.
    Xdotool({ "click", "4" });
    EXPECT_GE(dialog.Count(WM_MOUSEWHEEL), 1) << "the wheel reaches the dialog through the edit";
}

TEST_F(PresenterTest, DraggingTheCaptionMovesAndTheBorderSizesTheWindow)
{
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open());
    Present();
    xcb_window_t shown = XWindowOf(dialog);
    RECT before = RectOf(dialog);

    // The point 200 across and 12 down from the window's top left is taken to be on the caption.
    // The drop point lies 60 to the right and 40 down from it.
    POINT caption { before.left + 200, before.top + 12 };
    POINT dropped { caption.x + 60, caption.y + 40 };
    // The drag passes through an intermediate point on its way to the drop point. Only the net
    // offset of 60,40 is checked, and the width must stay the same.
    Xdotool(Words("mousemove " + At(caption) + " mousedown 1 mousemove " + At({ caption.x + 20, caption.y + 10 })
        + " mousemove " + At(dropped) + " mouseup 1"));
    RECT moved = RectOf(dialog);
    EXPECT_EQ(moved.left, before.left + 60);
    EXPECT_EQ(moved.top, before.top + 40);
    EXPECT_EQ(moved.right - moved.left, before.right - before.left);
    // The X window follows the layer: its X geometry's left and top must equal the moved rect.
    std::optional<testsupport::XClient::Geometry> geometry = X().GeometryOf(shown);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->rect.left, moved.left);
    EXPECT_EQ(geometry->rect.top, moved.top);

    // Two pixels in from the bottom-right corner is taken as the sizing border. Dragging it by
    // 40,30 keeps the left edge and grows the width by 40 and the height by 30.
    POINT corner { moved.right - 2, moved.bottom - 2 };
    Xdotool(Words("mousemove " + At(corner) + " mousedown 1 mousemove " + At({ corner.x + 40, corner.y + 30 }) + " mouseup 1"));
    RECT sized = RectOf(dialog);
    EXPECT_EQ(sized.left, moved.left);
    EXPECT_EQ(sized.right - sized.left, moved.right - moved.left + 40);
    EXPECT_EQ(sized.bottom - sized.top, moved.bottom - moved.top + 30);
    geometry = X().GeometryOf(shown);
    EXPECT_EQ(geometry->rect.right, sized.right);
    EXPECT_EQ(geometry->rect.bottom, sized.bottom);

    // Two quick clicks on the caption, by the layer's own double-click rule.
    Xdotool(Words("mousemove " + At({ sized.left + 200, sized.top + 12 }) + " click --repeat 2 --delay 80 1"));
    EXPECT_TRUE(IsZoomed(dialog));
    geometry = X().GeometryOf(shown);
    RECT zoomed = RectOf(dialog);
    // Only the width is compared. Maximising sets the layer's rect, and the X window must take on
    // that same size.
    EXPECT_EQ(geometry->rect.right - geometry->rect.left, zoomed.right - zoomed.left);
}

TEST_F(PresenterTest, XdotoolMovingTheXWindowMovesTheWindow)
{
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open());
    Present();
    // With --sync, xdotool waits until the server has moved the X window. The layer still learns
    // of the move only through the presenter, so the test polls for it.
    Xdotool({ "windowmove", "--sync", std::to_string(XWindowOf(dialog)), "420", "310" });
    EXPECT_TRUE(PresentUntil([&] { return RectOf(dialog).left == 420; }));
    EXPECT_EQ(RectOf(dialog).top, 310);
}

TEST_F(PresenterTest, TheCursorShowsWhatTheWindowUnderThePointerSets)
{
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open());
    Present();
    RECT rect = RectOf(dialog);
    // Each case is a point to move the pointer to and the X cursor-font name expected there.
    struct Case {
        const char* name;
        POINT point;
        const char* cursor;
    };
    const Case cases[] = {
        { "link", automation::CentreOf(dialog.m_link), "hand2" },
        { "body", { rect.left + 150, rect.top + 100 }, "left_ptr" },
        { "corner", { rect.right - 2, rect.bottom - 2 }, "bottom_right_corner" },
        { "right edge", { rect.right - 2, rect.top + 100 }, "sb_h_double_arrow" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Xdotool(Words("mousemove " + At(c.point)));
        // The cursor changes only after the move has been handled, so the check polls. On failure,
        // the message names the cursor actually shown.
        EXPECT_TRUE(PresentUntil([&] { return X().CursorName() == c.cursor; })) << "shows " << X().CursorName();
    }
}

TEST_F(PresenterTest, FocusFollowsActivationBothWays)
{
    PresentedDialog first;
    PresentedDialog second;
    ASSERT_TRUE(first.Open({ 60, 60 }));
    ASSERT_TRUE(second.Open({ 600, 300 }));
    Present();
    // The window opened last is the active one, both in the layer and as the X input focus.
    EXPECT_EQ(GetForegroundWindow(), second.m_hWnd);
    EXPECT_EQ(X().Focus(), XWindowOf(second));

    // Focus given on the X side activates the window.
    Xdotool({ "windowfocus", "--sync", std::to_string(XWindowOf(first)) });
    EXPECT_TRUE(PresentUntil([&] { return GetForegroundWindow() == first.m_hWnd; }));
    // The count of at least two covers second's activation when it opened plus its later
    // deactivation.
    EXPECT_GE(second.Count(WM_ACTIVATE), 2) << "the other one was told it is inactive";
    Xdotool({ "type", "--delay", "5", "ok" });
    EXPECT_EQ(TextOf(GetDlgItem(first, kEditId)), "ok") << "keys go to the window that has the focus";

    // Activation in the layer gives the X focus.
    SetForegroundWindow(second);
    // The X focus follows the layer asynchronously, so the test polls for it.
    EXPECT_TRUE(PresentUntil([&] { return X().Focus() == XWindowOf(second); }));
}

// The user gives the focus to another program's window: until the layer
// has heard of it (its window thread is busy here), the presenter's work
// for the active window does not take the focus back.
TEST_F(PresenterTest, TheFocusAnotherProgramTookStaysThereUntilTheLayerActivatesAgain)
{
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open());
    Present();
    ASSERT_EQ(X().Focus(), XWindowOf(dialog));
    // A plain X window made on the test's own connection, outside the presenter, stands for
    // another program's window.
    const xcb_window_t other = xcb_generate_id(X().get());
    xcb_create_window(X().get(), XCB_COPY_FROM_PARENT, other, X().Root(), 700, 400, 200, 100, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(X().get(), other);
    X().Sync();
    // The focus moves on the X side only. Nothing pumps this thread, so the layer's window thread
    // has not yet processed the change.
    xcb_set_input_focus(X().get(), XCB_INPUT_FOCUS_POINTER_ROOT, other, XCB_CURRENT_TIME);
    X().Sync();

    // No pumping: the presenter takes the focus change, then sends the
    // window's new text.
    auto presenterDone = [&] {
        // Asks the presenter to flush and waits until that ticket is done, without pumping this
        // thread. The lambda returns false if the wait gives up.
        const std::uint64_t ticket = Presenter().RequestFlushForTesting();
        return X().WaitUntil([&] { return Presenter().IsFlushedForTesting(ticket); });
    };
    ASSERT_TRUE(presenterDone());
    // A new title makes the presenter do work for a window the layer still treats as foreground.
    // That work must not move the X focus back.
    SetWindowText(dialog, "changed");
    ASSERT_TRUE(presenterDone());
    EXPECT_EQ(X().Focus(), other) << "the focus was taken back from the other program";

    // Pumping now lets the layer hear that it lost the focus. The X focus must stay on the other
    // window.
    Present();
    EXPECT_EQ(X().Focus(), other);
    EXPECT_NE(GetForegroundWindow(), dialog.m_hWnd) << "the layer heard of it";
    SetForegroundWindow(dialog);
    EXPECT_TRUE(PresentUntil([&] { return X().Focus() == XWindowOf(dialog); })) << "a new activation gives it again";
    xcb_destroy_window(X().get(), other);
}

TEST_F(PresenterTest, CaptureTakesThePointerOutsideTheWindows)
{
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open());
    Present();
    // With capture set, a move to 900,700 (taken to be off the dialog) still reaches the dialog as
    // WM_MOUSEMOVE and updates the layer's cursor position.
    SetCapture(dialog);
    Present();
    int moves = dialog.Count(WM_MOUSEMOVE);
    Xdotool({ "mousemove", "900", "700" });
    POINT pointer {};
    EXPECT_TRUE(PresentUntil([&] { return GetCursorPos(&pointer) && pointer.x == 900 && pointer.y == 700; }));
    EXPECT_GT(dialog.Count(WM_MOUSEMOVE), moves);

    ReleaseCapture();
    Present();
    Xdotool({ "mousemove", "950", "720" });
    // Without capture, the move to 950,720 is not taken. The layer's cursor position stays at the
    // last one it had, 900.
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, 900) << "without capture the pointer off every window is not ours";
}

TEST_F(PresenterTest, MinimisingRestoringAndClosingGoBothWays)
{
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open());
    Present();
    xcb_window_t shown = XWindowOf(dialog);

    // The layer's own minimise unmaps the X window, and its restore maps it again.
    dialog.ShowWindow(SW_MINIMIZE);
    Present();
    EXPECT_FALSE(X().GeometryOf(shown)->viewable);
    dialog.ShowWindow(SW_RESTORE);
    Present();
    EXPECT_TRUE(X().GeometryOf(shown)->viewable);

    // What a window manager does for its own buttons.
    X().Iconify(shown);
    EXPECT_TRUE(PresentUntil([&] { return IsIconic(dialog) != FALSE; }));
    EXPECT_TRUE(Has(dialog.SystemCommands(), SC_MINIMIZE));
    X().Deiconify(shown);
    EXPECT_TRUE(PresentUntil([&] { return IsIconic(dialog) == FALSE; }));
    EXPECT_TRUE(Has(dialog.SystemCommands(), SC_RESTORE));
    EXPECT_TRUE(X().GeometryOf(shown)->viewable);

    // AskToClose delivers the window manager's close request. The dialog must see exactly one
    // cancel.
    X().AskToClose(shown);
    EXPECT_TRUE(PresentUntil([&] { return dialog.Cancels() == 1; })) << "the close asks as SC_CLOSE does";
    EXPECT_TRUE(Has(dialog.SystemCommands(), SC_CLOSE));
}
