/*
 * Tests for the hyperlink control of the skinned test dialog. Clicks go through a shell-open
 * handler that records each request instead of launching anything. With notify-parent set to 1, a
 * click posts a WM_COMMAND to the dialog instead of opening; otherwise only http and https
 * addresses are opened, with the verb "open" and SW_SHOW. Further tests check that releasing away
 * from the link does nothing, that the normal, hover and pressed colours follow the pointer, and
 * the hover cursor and underline.
 */
#include "tests/skin/SkinTestDialog.h"

#include "platform/kernel/ShellExecute.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

class Hyperlink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records the request and reports success, so no program is started during the tests.
        platform::SetShellOpenHandler([this](const platform::ShellOpenRequest& request) {
            m_opened.push_back(request);
            return true;
        });
        ASSERT_TRUE(m_dialog.Open());
        m_dialog.ClearReceived();
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        automation::PumpUntilIdle();
        // Removes the recording handler so it cannot outlive the fixture that it captures.
        platform::SetShellOpenHandler(nullptr);
    }

    void ClickLink()
    {
        automation::Click(automation::CentreOf(m_dialog.m_link));
        automation::PumpUntilIdle();
    }
    POINT Away() { return ScreenOf(m_dialog, { 250, 20 }); }

    // Whether a pixel is clearly of the colour (0xAARRGGBB) that text of
    // that colour, smoothed over a white background, gives.
    static bool OfColour(std::uint32_t pixel, std::uint32_t colour)
    {
        // Alpha is ignored; only red, green and blue are compared.
        const int channels[3] = { static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
            static_cast<int>(pixel & 0xFF) };
        const int wanted[3] = { static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>(colour & 0xFF) };
        int strongest = 0;
        // The wanted colour's strongest channel is found; on a tie, the first one is kept.
        for (int i = 1; i < 3; ++i) {
            if (wanted[i] > wanted[strongest])
                strongest = i;
        }
        for (int i = 0; i < 3; ++i) {
            // That channel must exceed each other channel of the pixel by at least 60. For green
            // 0xFF00A000, pixel 0xFF30C030 passes with 0xC0 - 0x30 = 144, while a pale smoothed
            // pixel 0xFFE0F0E0 fails with 0xF0 - 0xE0 = 16.
            if (i != strongest && channels[strongest] - channels[i] < 60)
                return false;
        }
        return true;
    }

    // Whether any pixel of the link's area shows `colour`.
    bool LinkShows(std::uint32_t colour)
    {
        // Lets pending repaints land before the pixels are read.
        automation::PumpUntilIdle();
        RECT rect {};
        m_dialog.m_link.GetClientRect(&rect);
        // Scans the whole client area and stops at the first matching pixel.
        for (int y = 0; y < rect.bottom; ++y) {
            for (int x = 0; x < rect.right; ++x) {
                if (OfColour(automation::PixelAt(m_dialog.m_link, { x, y }), colour))
                    return true;
            }
        }
        return false;
    }

    std::vector<platform::ShellOpenRequest> m_opened;
    TestDialog m_dialog { kSkinnedDialog };
};

} // namespace

TEST_F(Hyperlink, NotifyParentPostsTheCommand)
{
    m_dialog.m_link.SetNotifyParent(1);
    m_dialog.m_link.SetUrl(CString("http://127.0.0.1/page"));
    ClickLink();
    std::vector<Received> commands = m_dialog.ReceivedOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // With notify-parent set to 1, the click is forwarded as this WM_COMMAND from the link, and no
    // address is opened.
    EXPECT_EQ(commands[0].wParam, 106u);
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(m_dialog.m_link.GetSafeHwnd()));
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(Hyperlink, ClickOpensOnlyWebAddresses)
{
    struct Case {
        const char* url;
        int notify;
        bool opened;
    };
    // A notify value of 2 still opens the address; non-web schemes, plain paths and an empty
    // address are never opened.
    const Case cases[] = {
        { "http://127.0.0.1/page", 0, true },
        { "https://127.0.0.1/", 2, true },
        { "file:///etc/passwd", 0, false },
        { "\\opt\\box\\Travik.exe", 0, false },
        { "", 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        m_opened.clear();
        m_dialog.m_link.SetNotifyParent(c.notify);
        m_dialog.m_link.SetUrl(CString(c.url));
        ClickLink();
        ASSERT_EQ(m_opened.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(std::string(m_opened[0].target.GetString()), c.url);
            EXPECT_EQ(std::string(m_opened[0].verb.GetString()), "open");
            EXPECT_EQ(m_opened[0].show, SW_SHOW);
        }
    }
}

TEST_F(Hyperlink, ReleaseOutsideDoesNothing)
{
    m_dialog.m_link.SetUrl(CString("http://127.0.0.1/page"));
    // Pressing on the link and releasing away from it cancels the click.
    automation::PressMouse(automation::CentreOf(m_dialog.m_link));
    automation::MoveMouse(Away());
    automation::ReleaseMouse(Away());
    automation::PumpUntilIdle();
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(m_dialog.ReceivedOf(WM_COMMAND).empty());
}

TEST_F(Hyperlink, ColoursFollowThePointer)
{
    // The colours are given as normal, hover and pressed, and each is checked as the pointer moves
    // over the link, presses and leaves.
    m_dialog.m_link.SetColors(RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255));
    m_dialog.m_link.Invalidate();
    EXPECT_TRUE(LinkShows(0xFFFF0000));
    automation::MoveMouse(automation::CentreOf(m_dialog.m_link));
    EXPECT_TRUE(LinkShows(0xFF00A000));
    EXPECT_FALSE(LinkShows(0xFFFF0000));
    automation::PressMouse(automation::CentreOf(m_dialog.m_link));
    EXPECT_TRUE(LinkShows(0xFF0000FF));
    // Releasing away and then moving away returns the link to its normal colour.
    automation::ReleaseMouse(Away());
    automation::MoveMouse(Away());
    EXPECT_TRUE(LinkShows(0xFFFF0000));
}

TEST_F(Hyperlink, HoverCursorShowsOverTheLink)
{
    m_dialog.m_link.SetHoverCursor(LoadCursor(nullptr, IDC_HAND));
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    automation::MoveMouse(automation::CentreOf(m_dialog.m_link));
    automation::PumpUntilIdle();
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32649);
}

TEST_F(Hyperlink, UnderlineDrawsALineUnderTheText)
{
    // Always underlined: a row of the text's colour as wide as several
    // characters appears.
    auto longestRun = [this]() {
        automation::PumpUntilIdle();
        RECT rect {};
        m_dialog.m_link.GetClientRect(&rect);
        int longest = 0;
        for (int y = 0; y < rect.bottom; ++y) {
            int run = 0;
            for (int x = 0; x < rect.right; ++x) {
                run = OfColour(automation::PixelAt(m_dialog.m_link, { x, y }), 0xFFFF0000) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    };
    // All three colours are the same, so the run check does not depend on the hover state.
    m_dialog.m_link.SetColors(RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0));
    m_dialog.m_link.SetUnderline(FALSE, TRUE);
    const int plain = longestRun();
    m_dialog.m_link.SetUnderline(TRUE, TRUE);
    EXPECT_GT(longestRun(), plain + 10);
}

