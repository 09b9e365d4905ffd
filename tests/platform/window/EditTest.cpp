/*
 * Tests EditBuffer, which builds GBK text from typed bytes by holding a lead byte until its trail
 * arrives, and the Edit window class that uses it. The Edit fixture installs a VirtualClock,
 * creates and activates a visible top window, and pumps until idle; MakeEdit adds a child edit
 * with id 20000 and gives it focus, so automation typing lands there. TearDown destroys the top
 * window and pumps before removing the clock, so no window outlives it. Window tests read results
 * back through GetWindowText or sampled pixels.
 */
#include "platform/window/controls/EditControl.h"

#include "platform/base/Clock.h"
#include "platform/gfx/Gdi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/controls/internal/EditBuffer.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

#include <string>

using namespace testsupport;
using platform::window::EditBuffer;
namespace automation = platform::window::automation;

namespace {

// The blank background pixel value that PixelAt is compared with.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Reads at most 511 bytes of text.
std::string TextOf(HWND window)
{
    char text[512] = {};
    GetWindowText(window, text, sizeof(text));
    return text;
}

class Edit : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetClockForTesting(&m_clock);
        m_top = MakeWindow(WS_POPUP | WS_VISIBLE, { 100, 100, 400, 300 });
        SetActiveWindow(m_top);
        automation::PumpUntilIdle();
    }
    void TearDown() override
    {
        DestroyWindow(m_top);
        automation::PumpUntilIdle();
        platform::SetClockForTesting(nullptr);
    }
    HWND MakeEdit(DWORD style, RECT rect, const char* text = "")
    {
        HWND edit = CreateWindowEx(0, "Edit", text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top, rect.right - rect.left,
            rect.bottom - rect.top, m_top, reinterpret_cast<HMENU>(20000), nullptr, nullptr);
        SetFocus(edit);
        automation::PumpUntilIdle();
        return edit;
    }

    platform::VirtualClock m_clock;
    HWND m_top = nullptr;
};

} // namespace

TEST(EditBuffer, TypedBytesBuildGbkText)
{
    struct Case {
        const char* name;
        std::string initial;
        long selectFrom;
        long selectTo;
        std::string typed;
        std::string expected;
    };
    // A selectTo of -1 means to the end. Selecting 1 to 4 of "hello" and typing a pair gives h,
    // the pair, o. A lead followed by 0x10 is dropped, and 0x10 is a control byte, so only "z"
    // remains. A caret at 1, inside a pair, moves to 0, so "y" goes in front of the pair.
    const Case cases[] = {
        { "ascii", "", 0, 0, "abc", "abc" },
        { "double-byte pairs", "", 0, 0, "a\xC4\xE3\xBA\xC3", "a\xC4\xE3\xBA\xC3" },
        { "backspace removes a whole pair", "", 0, 0, "a\xC4\xE3\b", "a" },
        { "backspace removes one ascii byte", "", 0, 0, "ab\b", "a" },
        { "backspace at the start does nothing", "", 0, 0, "\b\ba", "a" },
        { "typing replaces the selection", "hello", 0, -1, "x", "x" },
        { "a pair replaces the selection", "hello", 1, 4, "\xC4\xE3", "h\xC4\xE3o" },
        { "backspace removes the selection", "hello", 1, 3, "\b", "hlo" },
        { "control bytes are ignored", "", 0, 0, "a\r\x1b\tb", "ab" },
        { "a lead byte with a bad trail is dropped", "", 0, 0, "\xC4\x10z", "z" },
        { "a selection inside a pair snaps to its start", "\xC4\xE3z", 1, 1, "y", "y\xC4\xE3z" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBuffer buffer;
        buffer.SetText(c.initial);
        buffer.Select(c.selectFrom, c.selectTo);
        for (char byte : c.typed)
            buffer.Type(static_cast<unsigned char>(byte));
        EXPECT_EQ(buffer.text(), c.expected);
    }
}

TEST(EditBuffer, ALeadByteWaitsForItsTrail)
{
    EditBuffer buffer;
    EXPECT_EQ(buffer.Type(0xC4), EditBuffer::Typed::Pending);
    EXPECT_EQ(buffer.text(), "");
    EXPECT_EQ(buffer.Type(0xE3), EditBuffer::Typed::Changed);
    EXPECT_EQ(buffer.text(), "\xC4\xE3");
    // The caret counts bytes, so a completed pair leaves it at 2.
    EXPECT_EQ(buffer.caret(), 2u);
}

TEST_F(Edit, TypingGoesIntoTheWindowText)
{
    HWND edit = MakeEdit(ES_AUTOHSCROLL, { 10, 10, 110, 30 });
    automation::TypeText("ab\xC4\xE3");
    automation::PumpUntilIdle();
    EXPECT_EQ(TextOf(edit), "ab\xC4\xE3");
    // One backspace removes both bytes of the pair.
    automation::TapKey(VK_BACK);
    automation::PumpUntilIdle();
    EXPECT_EQ(TextOf(edit), "ab");
}

TEST_F(Edit, SelectAllThenTypingReplacesTheText)
{
    HWND edit = MakeEdit(ES_AUTOHSCROLL, { 10, 10, 110, 30 }, "old name");
    EXPECT_EQ(TextOf(edit), "old name");
    SendMessage(edit, EM_SETSEL, 0, -1);
    DWORD start = 99;
    DWORD end = 99;
    // EM_GETSEL fills both out-parameters and also packs start in the low word and end in the high
    // word; "old name" is 8 bytes.
    LRESULT packed = SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 8u);
    EXPECT_EQ(packed, MAKELONG(0, 8));
    EXPECT_TRUE(SendMessage(edit, EM_SCROLLCARET, 0, 0));
    automation::TypeText("\xD0\xC2");
    automation::PumpUntilIdle();
    EXPECT_EQ(TextOf(edit), "\xD0\xC2");
    SetWindowText(edit, "set");
    EXPECT_EQ(TextOf(edit), "set");
    // Sent directly, bypassing keyboard automation.
    SendMessage(edit, WM_CHAR, 'x', 0);
    // WM_SETTEXT puts the caret at the start.
    EXPECT_EQ(TextOf(edit), "xset");
}

TEST_F(Edit, AReadOnlyEditIgnoresTyping)
{
    HWND edit = MakeEdit(ES_READONLY, { 10, 10, 110, 30 }, "fixed");
    automation::TypeText("z");
    automation::PumpUntilIdle();
    EXPECT_EQ(TextOf(edit), "fixed");
}

TEST_F(Edit, FontIsStoredAndReturned)
{
    HWND edit = MakeEdit(0, { 10, 10, 110, 30 });
    HFONT font = CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "\xCB\xCE\xCC\xE5");
    SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(edit, WM_GETFONT, 0, 0)), font);
    DestroyWindow(edit);
    DeleteObject(font);
}

TEST_F(Edit, CentredTextLeavesBothEndsBlank)
{
    // The 200-pixel-wide edit centres the text around x 100: rows 5 to 24 must be blank in x 2 to
    // 59 and 140 to 197, with ink in between.
    HWND edit = MakeEdit(ES_CENTER, { 10, 10, 210, 40 }, "WWWW");
    SetFocus(m_top);
    UpdateWindow(m_top);
    automation::PumpUntilIdle();
    auto inkIn = [edit](int from, int to) {
        for (int x = from; x < to; ++x) {
            for (int y = 5; y < 25; ++y) {
                if (automation::PixelAt(edit, { x, y }) != kWhite)
                    return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(inkIn(2, 60));
    EXPECT_TRUE(inkIn(70, 130));
    EXPECT_FALSE(inkIn(140, 198));
}
