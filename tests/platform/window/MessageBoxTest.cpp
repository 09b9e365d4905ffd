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

constexpr UINT kPing = WM_USER + 61;

using BoxWatcherScope = testsupport::WatcherScope<platform::window::MessageBoxWatcher, SetMessageBoxWatcher>;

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
    std::thread worker([&] { result = MessageBox(nullptr, "worker text", nullptr, MB_OKCANCEL); });
    HWND box = WaitForBox();
    EXPECT_EQ(MessageBoxText(box), "worker text");
    char caption[32] = {};
    GetWindowText(box, caption, sizeof(caption));
    EXPECT_STREQ(caption, GBK("错误"));
    EXPECT_TRUE(AnswerMessageBox(box, IDOK));
    worker.join();
    EXPECT_EQ(result.load(), IDOK);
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
    EXPECT_EQ(MessageBox(owner, "serving", "caption", MB_OKCANCEL), IDCANCEL);
    helper.join();
    EXPECT_EQ(answered.load(), 77);
    DestroyWindow(owner);
}

TEST(MessageBoxes, AnUnknownButtonSetShowsNothing)
{
    bool shown = false;
    BoxWatcherScope scope([&](HWND) { shown = true; });
    EXPECT_EQ(MessageBox(nullptr, "text", "caption", 0x7), 0);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(AnswerMessageBox(nullptr, IDOK));
}
