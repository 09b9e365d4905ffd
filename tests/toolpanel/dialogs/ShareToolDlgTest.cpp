/*
 * Tests the share dialog and the helpers that build and wrap a tool page address. Each dialog test
 * puts in a virtual clock, so the dialog's 800 ms close can be stepped to the millisecond. Each
 * also empties the clipboard before and after, so any text found there was copied by this dialog.
 * Run registers the script before DoModal, and the script drives the open dialog through the
 * harness's clicks.
 */
#include "tests/toolpanel/dialogs/DialogHarness.h"

#include "platform/base/Clock.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/dragdrop/Clipboard.h"
#include "toolpanel/dialogs/ShareToolDlg.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using testsupport::DialogHarness;
namespace automation = platform::window::automation;

constexpr int32_t kToolId = 1234;
// 46 characters long, so its break comes after "/Tool1234", the fortieth character, and ".shtml"
// goes on the second line.
const char kAddress[] = "http://127.0.0.1:8080/ToolsList/Tool1234.shtml";

std::string TextOf(HWND dialog, int id)
{
    // Reads at most 255 characters; a missing control gives an empty string.
    char text[256] = {};
    GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

TEST(ToolPageAddress, BreaksAfterFortyCharactersOnlyWhenLonger)
{
    const std::string forty(40, 'a');
    const struct {
        const char* name;
        std::string address;
        std::string shown;
    } cases[] = {
        { "thirty-nine", forty.substr(1), forty.substr(1) },
        { "exactly forty", forty, forty },
        { "forty-one", forty + "b", forty + "\r\nb" },
        { "two lines' worth", forty + forty, forty + "\r\n" + forty },
    };
    // Eighty characters get one break only, with none added at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toolpanel::BrokenToolPageAddress(c.address.c_str()).GetString(), c.shown);
    }
    EXPECT_EQ(toolpanel::ToolPageAddress("127.0.0.1:8080", kToolId).GetString(), std::string(kAddress));
}

class ShareDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is put in before the dialog exists, so the dialog's timer runs on virtual
        // time; TearDown removes it last.
        platform::SetClockForTesting(&m_clock);
        m_harness.AddTool(kToolId, "连连看");
        EmptyTheClipboard();
    }

    void TearDown() override
    {
        EmptyTheClipboard();
        platform::SetClockForTesting(nullptr);
    }

    static void EmptyTheClipboard()
    {
        // An ASSERT in this void helper ends only the helper, not the test.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }

    INT_PTR Run(std::function<void(HWND)> script)
    {
        m_harness.WhenOpened(std::move(script));
        CShareToolDlg dialog(m_harness, kToolId, nullptr);
        // DoModal returns only after the script's clicks or the dialog's timer have ended the
        // dialog.
        return dialog.DoModal();
    }

    platform::VirtualClock m_clock;
    DialogHarness m_harness;
};

TEST_F(ShareDialog, ShowsTheNameAndTheBrokenAddressCopiesItWholeAndClosesAfterItsTimer)
{
    std::string name, shown, notice;
    bool openBefore = false;
    bool shot = false;
    EXPECT_EQ(Run([&](HWND dialog) {
        name = TextOf(dialog, CShareToolDlg::NameId);
        shown = TextOf(dialog, CShareToolDlg::AddressId);
        DialogHarness::ClickItem(dialog, CShareToolDlg::CopyButtonId);
        notice = TextOf(dialog, CShareToolDlg::NoticeId);
        shot = DialogHarness::Screenshot(dialog, "share_tool");
        // After 799 ms the dialog is still open, and the one further millisecond closes it, so it
        // closes at exactly 800 ms.
        m_clock.AdvanceMillis(799);
        automation::PumpUntilIdle();
        openBefore = IsWindowVisible(dialog);
        m_clock.AdvanceMillis(1);
        automation::PumpUntilIdle();
    }),
        IDOK);
    EXPECT_EQ(name, toolpanel::testing::Gbk("连连看").GetString());
    EXPECT_EQ(shown, std::string(kAddress).insert(40, "\r\n"));
    // The clipboard gets the whole address, without the line break the dialog shows.
    EXPECT_EQ(platform::window::ClipboardText(), std::string(kAddress));
    EXPECT_EQ(notice, toolpanel::testing::Gbk("复制成功！").GetString());
    EXPECT_TRUE(openBefore) << "still open before its 800 ms";
    EXPECT_TRUE(shot);
}

TEST_F(ShareDialog, TheCloseButtonEndsItAtOnceAfterACopy)
{
    EXPECT_EQ(Run([&](HWND dialog) {
        DialogHarness::ClickItem(dialog, CShareToolDlg::CopyButtonId);
        DialogHarness::ClickItem(dialog, CShareToolDlg::CloseButtonId);
    }),
        IDCANCEL);
}

TEST_F(ShareDialog, AClipboardHeldElsewhereCopiesNothingAndTheDialogStaysOpen)
{
    std::promise<void> held;
    std::promise<void> release;
    // Keeps the clipboard open on another thread until release is set, so the dialog cannot open
    // it to copy.
    std::thread holder([&] {
        OpenClipboard(nullptr);
        held.set_value();
        release.get_future().wait();
        CloseClipboard();
    });
    // Waiting here means the dialog opens only once the clipboard is already held.
    held.get_future().wait();
    std::string notice = "not read";
    bool open = false;
    EXPECT_EQ(Run([&](HWND dialog) {
        DialogHarness::ClickItem(dialog, CShareToolDlg::CopyButtonId);
        // A full second later the notice is still empty and the dialog is still open, so a failed
        // copy starts no close.
        m_clock.AdvanceMillis(1000);
        automation::PumpUntilIdle();
        notice = TextOf(dialog, CShareToolDlg::NoticeId);
        open = IsWindowVisible(dialog);
        DialogHarness::TapKey(VK_ESCAPE);
        DialogHarness::ClickItem(dialog, CShareToolDlg::CloseButtonId);
    }),
        IDCANCEL);
    // Released only after the dialog has ended, and then the holder thread is joined.
    release.set_value();
    holder.join();
    EXPECT_EQ(notice, "");
    EXPECT_TRUE(open);
    // The clipboard has been empty since SetUp, and the failed copy put nothing on it.
    EXPECT_EQ(platform::window::ClipboardText(), std::nullopt);
}

TEST_F(ShareDialog, ANumberedSkinFolderDressesIt)
{
    // The skin is chosen before the dialog opens, so the dialog reads it as it starts.
    m_harness.UseSkin(3);
    bool shot = false;
    Run([&](HWND dialog) {
        shot = DialogHarness::Screenshot(dialog, "share_tool_skin3");
        DialogHarness::ClickItem(dialog, CShareToolDlg::CloseButtonId);
    });
    EXPECT_TRUE(shot);
}

} // namespace
