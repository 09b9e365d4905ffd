/*
 * Tests message boxes shown modally by MessageBox and ShowLabelledMessageBox and answered either
 * from a watcher callback or from another thread. The watcher runs while the box's own loop is
 * running, so it can read the text, caption and buttons and check that the owner is disabled. It
 * then ends the box with AnswerMessageBox or an injected Escape. From other threads, WaitForBox
 * polls OpenMessageBoxes until a visible box appears. Afterwards each test checks the return
 * value, that the owner is enabled again and that no box is left open.
 */
#include "platform/window/dialogs/MessageBox.h"

#include "platform/base/CodePage.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/Dialog.h"
#include "tests/platform/window/TestWindows.h"
#include "tests/platform/window/WatcherScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace testsupport;
namespace automation = platform::window::automation;
using platform::window::AnswerMessageBox;
using platform::window::MessageBoxButtons;
using platform::window::MessageBoxText;
using platform::window::OpenMessageBoxes;
using platform::window::SetMessageBoxWatcher;

namespace {

// A private message that the owner answers with 77, used to show that the box's loop serves sends
// from other threads.
constexpr UINT kPing = WM_USER + 61;

using BoxWatcherScope = testsupport::WatcherScope<platform::window::MessageBoxWatcher, SetMessageBoxWatcher>;

// Spins, yielding each time, until the first open box is visible; there is no timeout.
HWND WaitForBox()
{
    for (;;) {
        std::vector<HWND> boxes = OpenMessageBoxes();
        if (!boxes.empty() && IsWindowVisible(boxes.front()))
            return boxes.front();
        std::this_thread::yield();
    }
}

} // namespace

TEST(MessageBoxes, AnswersFromTheBoxThreadGiveThePressedButton)
{
    // refused is an id outside the box's buttons, which AnswerMessageBox must reject. Escape gives
    // IDCANCEL where there is a Cancel button and IDOK for a box with only OK.
    struct Case {
        const char* name;
        UINT type;
        int refused; // an id the box has no button for, 0 for none
        int answer;  // a button id, or 0 to tap Escape
        int expected;
        std::vector<int> buttons;
    };
    const Case cases[] = {
        { "ok cancel, cancel", MB_OKCANCEL, IDYES, IDCANCEL, IDCANCEL, { IDOK, IDCANCEL } },
        { "ok cancel, escape", MB_OKCANCEL | MB_ICONQUESTION, 0, 0, IDCANCEL, { IDOK, IDCANCEL } },
        { "ok only, escape", MB_OK, IDCANCEL, 0, IDOK, { IDOK } },
        { "yes no, no", MB_YESNO, IDCANCEL, IDNO, IDNO, { IDYES, IDNO } },
        { "yes no cancel, yes", MB_YESNOCANCEL, IDOK, IDYES, IDYES, { IDYES, IDNO, IDCANCEL } },
        { "retry cancel, retry", MB_RETRYCANCEL, IDOK, IDRETRY, IDRETRY, { IDRETRY, IDCANCEL } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 300, 200 });
        std::string seenText;
        std::string seenCaption = "unset";
        std::vector<int> seenButtons;
        bool ownerEnabled = true;
        bool refusedAnswered = true;
        BoxWatcherScope scope([&](HWND box) {
            seenText = MessageBoxText(box);
            char caption[64] = {};
            GetWindowText(box, caption, sizeof(caption));
            seenCaption = caption;
            seenButtons = MessageBoxButtons(box);
            ownerEnabled = IsWindowEnabled(owner);
            // A refused id of 0 short-circuits to false without calling AnswerMessageBox.
            refusedAnswered = c.refused != 0 && AnswerMessageBox(box, c.refused);
            if (c.answer)
                EXPECT_TRUE(AnswerMessageBox(box, c.answer));
            else
                automation::TapKey(VK_ESCAPE);
        });
        int result = MessageBox(owner, GBK("要退出吗？\n正在下载"), GBK("升级提示"), c.type);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(seenText, GBK("要退出吗？\n正在下载"));
        EXPECT_EQ(seenCaption, GBK("升级提示"));
        EXPECT_EQ(seenButtons, c.buttons);
        // The owner is disabled while the box is up and enabled again once MessageBox returns.
        EXPECT_FALSE(ownerEnabled);
        EXPECT_FALSE(refusedAnswered);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_TRUE(OpenMessageBoxes().empty());
        DestroyWindow(owner);
    }
}

TEST(MessageBoxes, ABoxOnAWorkerIsAnsweredFromAnotherThread)
{
    std::atomic<int> result { -1 };
    // A null caption gives the box the default caption checked below.
    std::thread worker([&] { result = MessageBox(nullptr, "worker text", nullptr, MB_OKCANCEL); });
    HWND box = WaitForBox();
    EXPECT_EQ(MessageBoxText(box), "worker text");
    char caption[32] = {};
    GetWindowText(box, caption, sizeof(caption));
    EXPECT_STREQ(caption, GBK("错误"));
    EXPECT_TRUE(AnswerMessageBox(box, IDOK));
    worker.join();
    EXPECT_EQ(result.load(), IDOK);
    // The box window is gone once the worker's call has returned.
    EXPECT_FALSE(IsWindow(box));
}

TEST(MessageBoxes, TheBoxLoopServesASendFromAnotherThread)
{
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 300, 200 }, nullptr, 0,
        [](HWND, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
            handled = message == kPing;
            return handled ? 77 : 0;
        });
    std::atomic<LRESULT> answered { 0 };
    std::thread helper([&] {
        HWND box = WaitForBox();
        // The owner's thread is inside the box's loop: the send is served there.
        answered = SendMessage(owner, kPing, 0, 0);
        AnswerMessageBox(box, IDCANCEL);
    });
    // The box's result is the IDCANCEL that the helper answers only after its send has been
    // served.
    EXPECT_EQ(MessageBox(owner, "serving", "caption", MB_OKCANCEL), IDCANCEL);
    helper.join();
    EXPECT_EQ(answered.load(), 77);
    DestroyWindow(owner);
}

TEST(MessageBoxes, AnUnknownButtonSetShowsNothing)
{
    bool shown = false;
    BoxWatcherScope scope([&](HWND) { shown = true; });
    // 0x7 is a type with no button set, so MessageBox returns 0 without showing a box, and a null
    // box cannot be answered.
    EXPECT_EQ(MessageBox(nullptr, "text", "caption", 0x7), 0);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(AnswerMessageBox(nullptr, IDOK));
}

TEST(MessageBoxes, ALabelledBoxShowsTheCallersButtonsAndCheckBoxAndAnswersTheirNumber)
{
    using platform::window::kMessageBoxCheckBoxId;
    using platform::window::LabelledBox;
    // Labels are given in UTF-8 and converted to GBK before showing. Buttons are numbered from 1
    // in the given order, and Escape answers with the last button's number: 2 of two buttons, 1 of
    // one. checked reports the check box's state when the box closes.
    struct Case {
        const char* name;
        LabelledBox box; // UTF-8 here
        bool tick;       // the check box clicked first
        int answer;      // a button's number, or 0 to tap Escape
        int expected;
        bool checked;
    };
    const Case cases[] = {
        { "two buttons, the second", { "工具删除提示", "是否确定要删除该工具？", { "确定", "取消" }, "" }, false, 2, 2, false },
        { "two buttons, escape", { "工具删除提示", "是否确定要删除该工具？", { "确定", "取消" }, "" }, false, 0, 2, false },
        { "one button, escape", { "提示", "下载失败，请稍后再试！", { "确定" }, "" }, false, 0, 1, false },
        { "check box ticked, the first", { "工具更新提示", "有新版本", { "升级", "不升级" }, "不再提示" }, true, 1, 1, true },
        { "check box left, escape", { "工具更新提示", "有新版本", { "升级", "不升级" }, "不再提示" }, false, 0, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 300, 200 });
        LabelledBox box { GBK(c.box.caption.c_str()), GBK(c.box.text.c_str()), {}, GBK(c.box.checkBox.c_str()) };
        for (const std::string& label : c.box.buttons)
            box.buttons.push_back(GBK(label.c_str()));
        std::string seenText;
        std::string seenCaption;
        std::vector<std::string> seenLabels;
        std::vector<int> seenButtons;
        std::string seenCheckBox;
        bool ownerEnabled = true;
        BoxWatcherScope scope([&](HWND shown) {
            seenText = MessageBoxText(shown);
            char text[128] = {};
            GetWindowText(shown, text, sizeof(text));
            seenCaption = text;
            seenButtons = MessageBoxButtons(shown);
            for (int id : seenButtons) {
                GetWindowText(GetDlgItem(shown, id), text, sizeof(text));
                seenLabels.push_back(text);
            }
            // GetDlgItem returns null when the box has no check box, which leaves seenCheckBox
            // empty.
            if (HWND check = GetDlgItem(shown, kMessageBoxCheckBoxId)) {
                GetWindowText(check, text, sizeof(text));
                seenCheckBox = text;
                if (c.tick)
                    automation::ClickControl(check);
            }
            ownerEnabled = IsWindowEnabled(owner);
            if (c.answer)
                EXPECT_TRUE(AnswerMessageBox(shown, c.answer));
            else
                automation::TapKey(VK_ESCAPE);
        });
        const platform::window::LabelledBoxAnswer answer = platform::window::ShowLabelledMessageBox(owner, box);
        EXPECT_EQ(answer.button, c.expected);
        EXPECT_EQ(answer.checked, c.checked);
        EXPECT_EQ(seenCaption, box.caption);
        EXPECT_EQ(seenText, box.text);
        EXPECT_EQ(seenLabels, box.buttons);
        EXPECT_EQ(seenButtons.size(), box.buttons.size());
        for (size_t i = 0; i < seenButtons.size(); ++i)
            EXPECT_EQ(seenButtons[i], static_cast<int>(i) + 1);
        EXPECT_EQ(seenCheckBox, box.checkBox);
        EXPECT_FALSE(ownerEnabled);
        EXPECT_TRUE(IsWindowEnabled(owner));
        DestroyWindow(owner);
    }
}

TEST(MessageBoxes, ALabelledBoxWithoutButtonsShowsNothing)
{
    bool shown = false;
    BoxWatcherScope scope([&](HWND) { shown = true; });
    // With no buttons the call returns 0 without showing the box, even though a check box label is
    // given.
    const platform::window::LabelledBoxAnswer answer = platform::window::ShowLabelledMessageBox(nullptr, { "caption", "text", {}, "check" });
    EXPECT_EQ(answer.button, 0);
    EXPECT_FALSE(shown);
}

// Neither the headless display nor an X window manager frames the box, so
// it draws its own title band, and its buttons look pressable: a user must
// see what the box is about and where to press, and move it off what it
// hides.
TEST(MessageBoxes, ABoxDrawsItsCaptionBandAndButtonFacesAndMovesByItsBand)
{
    constexpr std::uint32_t kBand = 0xFF0078D7;
    constexpr std::uint32_t kBlack = 0xFF000000;
    constexpr std::uint32_t kWhite = 0xFFFFFFFF;
    constexpr std::uint32_t kDarkEdge = 0xFF696969;
    std::uint32_t band = 0;
    std::uint32_t frame = 0;
    std::uint32_t defaultOuter = 0;
    std::uint32_t secondTopLeft = 0;
    std::uint32_t secondBottomRight = 0;
    POINT moved {};
    BoxWatcherScope scope([&](HWND shown) {
        automation::PumpUntilIdle();
        RECT client {};
        GetClientRect(shown, &client);
        band = automation::PixelAt(shown, { client.right / 2, 3 });
        frame = automation::PixelAt(shown, { 0, client.bottom - 1 });
        // A button's pixel at (x, y) from its top left, or from its bottom
        // right where negative.
        const auto buttonPixel = [&](int id, int x, int y) {
            RECT button {};
            GetWindowRect(GetDlgItem(shown, id), &button);
            // The rectangle's right and bottom are exclusive, so an offset of -1 reads the last
            // pixel inside the button.
            POINT point { x < 0 ? button.right + x : button.left + x, y < 0 ? button.bottom + y : button.top + y };
            ScreenToClient(shown, &point);
            return automation::PixelAt(shown, point);
        };
        defaultOuter = buttonPixel(IDOK, 0, 0);
        secondTopLeft = buttonPixel(IDCANCEL, 0, 1);
        secondBottomRight = buttonPixel(IDCANCEL, -1, -1);

        RECT before {};
        GetWindowRect(shown, &before);
        // Four pixels below the top edge lies within the drawn band, so the press starts a move,
        // and the (30,20) drag should move the box by exactly that.
        const POINT grip { before.left + 20, before.top + 4 };
        automation::PressMouse(grip);
        automation::MoveMouse({ grip.x + 30, grip.y + 20 });
        automation::ReleaseMouse({ grip.x + 30, grip.y + 20 });
        automation::PumpUntilIdle();
        RECT after {};
        GetWindowRect(shown, &after);
        moved = { after.left - before.left, after.top - before.top };
        // The watcher answers the box itself; the sampled pixels and the offset are checked only
        // after MessageBox returns.
        EXPECT_TRUE(AnswerMessageBox(shown, IDCANCEL));
    });
    EXPECT_EQ(MessageBox(nullptr, GBK("是否确定要删除该工具？"), GBK("工具删除提示"), MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(band, kBand);
    EXPECT_EQ(frame, kBand);
    EXPECT_EQ(defaultOuter, kBlack) << "the default button's frame";
    EXPECT_EQ(secondTopLeft, kWhite) << "a raised face's light edge";
    EXPECT_EQ(secondBottomRight, kDarkEdge) << "a raised face's dark edge";
    EXPECT_EQ(moved.x, 30);
    EXPECT_EQ(moved.y, 20);
}
