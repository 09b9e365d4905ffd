#include "tests/toolpanel/dialogs/DialogHarness.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/dialogs/EmptyHintDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using testsupport::DialogHarness;
namespace automation = platform::window::automation;

// The grid's background colour, as the panel sets it.
constexpr COLORREF kGridColour = 0xFCF6EF;
// The grid colour in the layout PixelAt is compared with: COLORREF 0xFCF6EF holds blue FC, green
// F6 and red EF, and here they stand as alpha FF, red EF, green F6, blue FC.
constexpr std::uint32_t kGridPixel = 0xFFEFF6FC;
constexpr std::uint32_t kLinkPixel = 0xFF0066CC;

// A window that paints itself in the grid's colour, with the hint on it.
class HintOnAGrid {
public:
    explicit HintOnAGrid(DialogHarness& harness)
        : m_hint(harness, nullptr)
    {
        // A 310×420 popup at screen point (100, 100).
        m_grid = testsupport::MakeWindow(WS_POPUP | WS_VISIBLE, RECT { 100, 100, 410, 520 }, nullptr, 0,
            [](HWND window, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
                // WM_ERASEBKGND is answered with nonzero and no drawing, so only WM_PAINT's fill
                // colours the window.
                handled = message == WM_PAINT || message == WM_ERASEBKGND;
                if (message == WM_PAINT) {
                    PAINTSTRUCT paint {};
                    HDC dc = BeginPaint(window, &paint);
                    HBRUSH brush = CreateSolidBrush(kGridColour);
                    RECT client {};
                    GetClientRect(window, &client);
                    FillRect(dc, &client, brush);
                    DeleteObject(brush);
                    EndPaint(window, &paint);
                }
                return message == WM_ERASEBKGND;
            });
        EXPECT_TRUE(m_hint.Create(CEmptyHintDlg::TemplateId, CWnd::FromHandle(m_grid)));
        RECT hint {};
        m_hint.GetWindowRect(&hint);
        // Centres the hint across the grid's 310-pixel width at y 220: a hint 200 wide goes to x
        // (310 − 200) / 2 = 55.
        m_hint.SetWindowPos(nullptr, (310 - (hint.right - hint.left)) / 2, 220, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        m_hint.ShowWindow(SW_SHOW);
        // Pumped so the grid and the hint have painted before a test reads pixels.
        automation::PumpUntilIdle();
    }

    ~HintOnAGrid()
    {
        // The hint is destroyed before the grid it was created on.
        m_hint.DestroyWindow();
        DestroyWindow(m_grid);
    }

    HWND Hint() const { return m_hint.m_hWnd; }
    HWND Grid() const { return m_grid; }
    HWND Item(int id) const { return GetDlgItem(m_hint.m_hWnd, id); }
    HWND Static(const char* utf8Text) const
    {
        return automation::FindWindowMatching("Static", toolpanel::testing::Gbk(utf8Text).GetString(), -1, Hint());
    }

private:
    CEmptyHintDlg m_hint;
    HWND m_grid = nullptr;
};

// Pixels of a window's client area in a colour.
int PixelsOf(HWND window, std::uint32_t colour)
{
    // Client rectangles start at (0, 0), so right and bottom are the width and height; each pixel
    // must match the colour exactly to count.
    RECT client {};
    GetClientRect(window, &client);
    int count = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            count += automation::PixelAt(window, { x, y }) == colour;
    return count;
}

TEST(EmptyHint, ItsLinksAskThePanelToAddALocalProgramOrShowTheServersTools)
{
    DialogHarness harness;
    HintOnAGrid view(harness);
    const struct {
        const char* name;
        HWND target;
        std::vector<WPARAM> posted;
    } cases[] = {
        { "您可以", view.Static("您可以"), {} },
        { "或", view.Static("或"), {} },
        { "添加本地软件", view.Item(CEmptyHintDlg::LocalLinkId), { 1 } },
        { "下载服务器上的工具", view.Item(CEmptyHintDlg::ServerLinkId), { 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.target, nullptr);
        // Recorded messages are cleared before each click, so a case sees only what its own click
        // posted.
        testsupport::ClearSeen();
        automation::Click(automation::CentreOf(c.target));
        automation::PumpUntilIdle();
        std::vector<WPARAM> posted;
        // Every WM_TOOL_HINT_LINK is collected by its wParam, and each one must carry lParam 0.
        for (const auto& seen : harness.PanelMessages(WM_TOOL_HINT_LINK)) {
            posted.push_back(seen.wParam);
            EXPECT_EQ(seen.lParam, 0);
        }
        EXPECT_EQ(posted, c.posted);
    }
}

TEST(EmptyHint, LinksAreBlueAndUnderlinedWithTheHandAndTheGridShowsThrough)
{
    DialogHarness harness;
    HintOnAGrid view(harness);
    for (int id : { CEmptyHintDlg::LocalLinkId, CEmptyHintDlg::ServerLinkId }) {
        SCOPED_TRACE(id);
        HWND link = view.Item(id);
        RECT rect {};
        GetClientRect(link, &rect);
        // The text in the links' colour, and under it the underline, one
        // unbroken run of ink under the whole text.
        EXPECT_GT(PixelsOf(link, kLinkPixel), 50);
        // Holds the longest run of non-grid pixels on any one line; glyphs leave gaps between
        // them, so only an unbroken line can pass half the width, for example more than 60 pixels
        // on a link 120 wide.
        int underline = 0;
        for (int y = 0; y < rect.bottom; ++y) {
            int run = 0;
            for (int x = 0; x < rect.right; ++x) {
                run = automation::PixelAt(link, { x, y }) != kGridPixel ? run + 1 : 0;
                underline = std::max(underline, run);
            }
        }
        EXPECT_GT(underline, rect.right / 2);
        // Hovering over the link's centre must turn the cursor into the system hand.
        automation::MoveMouse(automation::CentreOf(link));
        automation::PumpUntilIdle();
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    }
    // Pixel (1, 1) of the hint showing the grid colour means the hint paints no background of its
    // own.
    EXPECT_EQ(automation::PixelAt(view.Hint(), { 1, 1 }), kGridPixel) << "no background of its own";
    EXPECT_EQ(PixelsOf(view.Static("您可以"), kLinkPixel), 0) << "plain text is not a link";
    EXPECT_GT(PixelsOf(view.Static("您可以"), kGridPixel), 0);
    EXPECT_TRUE(DialogHarness::Screenshot(view.Hint(), "empty_hint"));
}

} // namespace
