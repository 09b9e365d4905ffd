/*
 * Tests the dialog layer with templates from MakeTemplate: where controls land for a given font
 * size, how an unknown control class fails, modal runs on a worker thread and under an owner,
 * Enter and Esc handling, radio-group navigation, and the serving wait. Modeless dialogs come from
 * CreateDialogIndirectParam and are destroyed explicitly. Modal runs use DialogBoxIndirectParam
 * with EndingProc, so the run's result is the id of the command that ended it. Tests locate a
 * running dialog by its "#32770" class and the caption each test sets, which keeps concurrent or
 * repeated dialogs apart.
 */
#include "platform/window/dialogs/Dialog.h"

#include "platform/base/DebugOutput.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/ServingWait.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace testsupport;
using platform::window::DialogItemTemplate;
using platform::window::DialogTemplate;
namespace automation = platform::window::automation;

namespace {

// Private message for the send tests: EndingProc answers it with 77, and the serving-wait window
// answers it with wParam + 1.
constexpr UINT kPing = WM_USER + 50;

// Builds a 100 x 50 dialog-unit captioned popup in the given point size. OK at (10,10) sized 40 x
// 14 is the default push button, Cancel sits beside it, and a static lies below; DS_SETFONT makes
// fontFace and fontPointSize apply.
DialogTemplate MakeTemplate(int points)
{
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    t.cx = 100;
    t.cy = 50;
    t.fontFace = "\xCB\xCE\xCC\xE5"; // 宋体
    t.fontPointSize = points;
    t.items = {
        { "Button", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 10, 10, 40, 14, "OK" },
        { "Button", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 55, 10, 40, 14, "Cancel" },
        { "Static", -1, WS_VISIBLE, 0, 10, 30, 80, 8, "text" },
    };
    return t;
}

// Ends the dialog on any command, with the command's id, and answers kPing.
INT_PTR EndingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    if (message == kPing) {
        // A dialog procedure's return value only says the message was handled; the result
        // SendMessage sees is read from DWLP_MSGRESULT, which is why the ping test expects 77.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 77);
        return TRUE;
    }
    // Returning FALSE leaves every other message to default dialog handling, which turns Enter and
    // Esc into the WM_COMMAND that ends the run.
    return FALSE;
}

// GetWindowRect gives screen coordinates; mapping its two corner points from the screen (nullptr)
// to the dialog yields client coordinates, which the expected rectangles use.
RECT PlaceInDialog(HWND dialog, int id)
{
    RECT rect {};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

} // namespace

TEST(Dialogs, ControlsLandAtThePixelsOfTheirDialogUnitsAndFont)
{
    struct Case {
        const char* name;
        int points;
        RECT ok;
        SIZE dialog;
    };
    // At 11 points x is 7/4 and y is 15/8 pixels per unit: OK's left 10 gives 17.5 and rounds to
    // 18, top 10 gives 18.75 and rounds to 19, right 50 gives 87.5 and rounds to 88, bottom 24
    // gives 45, and the 50-unit height gives 93.75, so 94.
    const Case cases[] = {
        // 6 x 12 base units: one dialog unit is 1.5 pixels each way; 7 x 15
        // puts halves on both axes, which round up.
        { "song 9", 9, { 15, 15, 75, 36 }, { 150, 75 } },
        { "song 11", 11, { 18, 19, 88, 45 }, { 175, 94 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogTemplate t = MakeTemplate(c.points);
        HWND dialog = CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
        ASSERT_NE(dialog, nullptr);
        RECT ok = PlaceInDialog(dialog, IDOK);
        EXPECT_EQ(ok.left, c.ok.left);
        EXPECT_EQ(ok.top, c.ok.top);
        EXPECT_EQ(ok.right, c.ok.right);
        EXPECT_EQ(ok.bottom, c.ok.bottom);
        RECT client {};
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, c.dialog.cx);
        EXPECT_EQ(client.bottom, c.dialog.cy);
        // The template font must also reach the controls, so Cancel must report a font through
        // WM_GETFONT.
        HFONT font = reinterpret_cast<HFONT>(SendMessage(GetDlgItem(dialog, IDCANCEL), WM_GETFONT, 0, 0));
        EXPECT_NE(font, nullptr);
        DestroyWindow(dialog);
    }
}

TEST(Dialogs, AnUnknownItemClassFailsTheDialogVisibly)
{
    DialogTemplate t = MakeTemplate(9);
    t.items.push_back({ "NoSuchControl", 77, WS_VISIBLE, 0, 0, 0, 10, 10, "" });
    // DebugCapture collects debug output for its lifetime; the failure must name the offending
    // class there, not only return nothing.
    platform::DebugCapture capture;
    EXPECT_EQ(CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0), nullptr);
    // The modal form reports the same template failure as -1 instead of a window.
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, nullptr, EndingProc, 0), -1);
    bool named = false;
    for (const std::string& line : capture.Entries())
        named = named || line.find("NoSuchControl") != std::string::npos;
    EXPECT_TRUE(named);
    // A null template fails the same way.
    EXPECT_EQ(CreateDialogIndirectParam(nullptr, nullptr, nullptr, nullptr, 0), nullptr);
}

TEST(Dialogs, ModalDialogOnAWorkerWithoutOwnerServesSendsAndEndsByClick)
{
    std::atomic<INT_PTR> result { 0 };
    DialogTemplate t = MakeTemplate(9);
    t.caption = "worker dialog";
    std::thread worker([&] { result = DialogBoxIndirectParam(nullptr, &t, nullptr, EndingProc, 0); });
    HWND dialog = nullptr;
    // Visibility is the sign that the worker has reached its modal loop; polling only for
    // existence could send before the loop runs.
    while (!(dialog = automation::FindWindowMatching("#32770", "worker dialog")) || !IsWindowVisible(dialog))
        std::this_thread::yield();
    // The worker is inside its modal loop: sends from here are served there.
    EXPECT_EQ(SendMessage(dialog, kPing, 0, 0), 77);
    // The click produces WM_COMMAND with IDCANCEL on the worker, and EndingProc ends the run with
    // that id.
    EXPECT_TRUE(automation::ClickControl(GetDlgItem(dialog, IDCANCEL)));
    worker.join();
    EXPECT_EQ(result.load(), IDCANCEL);
    // By the time the modal call has returned, the dialog window is gone.
    EXPECT_FALSE(IsWindow(dialog));
}

TEST(Dialogs, EnterGoesToTheDefaultButtonAndEscToCancel)
{
    struct Case {
        const char* name;
        UINT key;
        bool disableDefault;
        INT_PTR expected;
    };
    const Case cases[] = {
        { "enter", VK_RETURN, false, IDOK },
        { "escape", VK_ESCAPE, false, IDCANCEL },
        // A disabled default button ignores Enter; Esc still ends the run.
        { "enter on disabled default", VK_RETURN, true, IDCANCEL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogTemplate t = MakeTemplate(9);
        t.caption = c.name;
        HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 400, 300 });
        bool disable = c.disableDefault;
        UINT key = c.key;
        // Posting before the modal call is safe because the message waits in the queue until the
        // dialog's modal loop dispatches it, by which time the dialog exists and can be found by
        // the caption set from the case name.
        PostMessage(owner, WM_USER + 9, 0, 0);
        SetHandler(owner, [disable, key, name = std::string(c.name)](HWND, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
            if (message != WM_USER + 9) {
                handled = false;
                return 0;
            }
            HWND dialog = automation::FindWindowMatching("#32770", name);
            if (disable)
                EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
            automation::TapKey(key);
            if (disable)
                automation::TapKey(VK_ESCAPE);
            return 0;
        });
        INT_PTR result = DialogBoxIndirectParam(nullptr, &t, owner, EndingProc, 0);
        EXPECT_EQ(result, c.expected);
        // A modal run disables its owner while it runs and must enable it again on the way out.
        EXPECT_TRUE(IsWindowEnabled(owner));
        DestroyWindow(owner);
    }
}

// Items 10 to 12 form one radio group (12 disabled); the WS_GROUP on 13 starts a second group
// holding only the checkbox.
TEST(Dialogs, GroupNavigationWrapsWithinTheGroupAndSkipsDisabledControls)
{
    DialogTemplate t = MakeTemplate(9);
    t.items = {
        { "Button", 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE, 0, 0, 0, 10, 10, "a" },
        { "Button", 11, BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 0, 10, 10, 10, "b" },
        { "Button", 12, BS_AUTORADIOBUTTON | WS_VISIBLE | WS_DISABLED, 0, 0, 20, 10, 10, "c" },
        { "Button", 13, BS_AUTOCHECKBOX | WS_GROUP | WS_VISIBLE, 0, 0, 30, 10, 10, "d" },
    };
    HWND dialog = CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    auto item = [&](int id) { return GetDlgItem(dialog, id); };
    EXPECT_EQ(GetNextDlgGroupItem(dialog, item(10), FALSE), item(11));
    // From b the search skips the disabled c, stops at d's group start and wraps to a.
    EXPECT_EQ(GetNextDlgGroupItem(dialog, item(11), FALSE), item(10));
    // Searching backwards from a wraps to the last enabled member, b.
    EXPECT_EQ(GetNextDlgGroupItem(dialog, item(10), TRUE), item(11));
    // An item alone in its group returns itself.
    EXPECT_EQ(GetNextDlgGroupItem(dialog, item(13), FALSE), item(13));
    // Auto radio buttons check themselves and uncheck their group.
    automation::ClickControl(item(10));
    automation::ClickControl(item(11));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 10), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 11), BST_CHECKED);
    // The checkbox is in another group, so checking it leaves radio 11 checked.
    automation::ClickControl(item(13));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 13), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 11), BST_CHECKED);
    DestroyWindow(dialog);
}

TEST(Dialogs, TheServingWaitServesSendsUntilTheObjectIsSignalled)
{
    // Only kPing is marked handled; its answer is wParam + 1, so 41 comes back as 42.
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 }, nullptr, 0, [](HWND, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        handled = message == kPing;
        return static_cast<LRESULT>(wParam) + 1;
    });
    // Manual-reset, so the event stays signalled after the wait sees it.
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<LRESULT> answer { 0 };
    std::thread worker([&] {
        answer = SendMessage(window, kPing, 41, 0);
        SetEvent(done);
    });
    // The worker's SendMessage blocks until this thread dispatches it. The window belongs to this
    // thread, so a wait that did not serve sends would never see the event set.
    EXPECT_EQ(platform::window::WaitServingSentMessages(&done, 1, FALSE, INFINITE), WAIT_OBJECT_0);
    worker.join();
    EXPECT_EQ(answer.load(), 42);
    CloseHandle(done);
    DestroyWindow(window);
}
