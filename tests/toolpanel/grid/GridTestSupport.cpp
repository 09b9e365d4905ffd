/*
 * Supports the tool grid's tests with item settings, colour checks for comparing painted pixels, a
 * bounding-box finder, and GridHost. GridHost puts a CToolGridCtrl on a visible popup at (100,
 * 100). The parent window records the grid's four notification messages in public vectors, and a
 * virtual clock stays in place for the host's lifetime. Every input helper takes grid client
 * coordinates, turns them into screen points and pumps the queue, so each step's effects are
 * recorded before the next step.
 */
#include "tests/toolpanel/grid/GridTestSupport.h"

#include "toolpanel/grid/GridItemSettings.h"

#include "platform/base/CodePage.h"

#include <cstdlib>

namespace testsupport {

// Fills the shared item settings with the same icon box, item box, mark images and white caption
// that GridHost gives its grid, then registers the layer painters.
void ApplyPanelItemSettings()
{
    GridItemSettings& settings = ItemSettings();
    settings.iconBox = { 3, 3, 60, 60 };
    settings.itemBox = { 0, 0, 66, 66 };
    settings.marks = { 12033, 12034, 12035, 0, 12042, 0, CString("PNG") };
    settings.captionStyle.colour = 0xFFFFFFFF;
    RegisterLayerPainters();
}

bool Near(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    // All four bytes are compared, alpha included, and each may differ by at most tolerance:
    // 0xFF102030 against 0xFF122030 passes with 2 and fails with 1.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF);
        int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return false;
    }
    return true;
}

std::uint32_t Blend(std::uint32_t background, std::uint32_t colour, int alpha)
{
    // The result's alpha is always FF; only the three low channels are mixed.
    std::uint32_t result = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        int b = static_cast<int>((background >> shift) & 0xFF);
        int c = static_cast<int>((colour >> shift) & 0xFF);
        // Rounded to the nearest value: a colour channel of FF over 00 at alpha 128 gives (255 ×
        // 128 + 127) / 255 = 128.
        result |= static_cast<std::uint32_t>((c * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

CRect BoxWhere(const CRect& area, const std::function<bool(int x, int y)>& keep)
{
    // Starts inside out, with left at area.right and right at area.left, so the first kept pixel
    // sets all four sides; if none is kept the box stays empty and CRect() is returned.
    CRect box(area.right, area.bottom, area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!keep(x, y))
                continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            // Right and bottom lie one past the pixel, so a single kept pixel at (5, 7) gives (5,
            // 7, 6, 8).
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return box.IsRectEmpty() ? CRect() : box;
}

} // namespace testsupport

#include "tests/platform/window/TestWindows.h"
#include "tests/skin/SkinTestCanvas.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"

namespace testsupport {

namespace automation = platform::window::automation;

GridHost::GridHost(SIZE client)
{
    // The clock is put in before the grid exists, so the grid's timers run on virtual time until
    // the destructor takes the clock back.
    platform::SetClockForTesting(&m_clock);
    m_parent = testsupport::MakeWindow(WS_POPUP | WS_VISIBLE, { 100, 100, 100 + client.cx, 100 + client.cy }, nullptr,
        0, [this](HWND, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
            handled = true;
            switch (message) {
            case kNotify:
                // HIWORD of lParam is stored as it is, and LOWORD as a signed short, so 0xFFFF
                // arrives as −1.
                notices.push_back({ wParam, HIWORD(static_cast<DWORD>(lParam)),
                    static_cast<short>(LOWORD(static_cast<DWORD>(lParam))) });
                return 0;
            case kAddPath:
                // The text is copied into a std::string while the handler runs; the pointer itself
                // is not kept.
                addedPaths.emplace_back(reinterpret_cast<const char*>(wParam));
                return 0;
            case kRename:
                renames.emplace_back(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
                return 0;
            case kShowHint:
                hints.push_back(wParam);
                return 0;
            default:
                // Any other message goes on to default handling.
                handled = false;
                return 0;
            }
        });
    m_grid = std::make_unique<CToolGridCtrl>();
    // Child id 10000, filling the parent's whole client area.
    m_grid->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, client.cx, client.cy), CWnd::FromHandle(m_parent), 10000, TRUE);
    m_grid->SetScrollBarImage(12043, CString("PNG"), 3, 8);
    m_grid->SetCellSize(66, 82);
    m_grid->SetNotifyMessages(kNotify, kAddPath, kRename, kShowHint);
    m_grid->SetMarkImages(12033, 12034, 12035, 0, 12042, 0, CString("PNG"));
    m_grid->SetCaptionColor(0xFFFFFFFF);
    m_grid->SetHandCursor(LoadCursor(nullptr, IDC_HAND));
    m_grid->SetIconBox(3, 3, 60, 60);
    m_grid->SetItemBox(0, 0, 66, 66);
    m_grid->SetBackgroundImages(12018, 0, CString("PNG"));
    m_grid->SetBackgroundColor(0xFCF6EF);
    Pump();
}

GridHost::~GridHost()
{
    // Releases any capture a test left with a button still down. The grid is destroyed before its
    // parent, and the final pump runs the messages this queued while the virtual clock is still
    // set.
    ReleaseCapture();
    m_grid.reset();
    DestroyWindow(m_parent);
    automation::PumpUntilIdle();
    platform::SetClockForTesting(nullptr);
}

void GridHost::AddTools(int count, int firstId)
{
    for (int id = firstId; id < firstId + count; ++id) {
        // The mask keeps each channel at or below 7F, so adding 0x303030 never carries into the
        // next channel: id 1 gives 0xFF5F4B67.
        auto shade = static_cast<std::uint32_t>((id * 0x2F1B37) & 0x7F7F7F);
        auto icon = testsupport::SolidImage(48, 48, 0xFF303030u + shade);
        // The third argument is a fixed byte prefix followed by the id's digits.
        m_grid->AddImageItem(icon.get(), CString(""), CString(("\xB9\xA4\xBE\xDF" + std::to_string(id)).c_str()), id, -1);
    }
    Pump();
}

std::vector<int> GridHost::Order() const
{
    std::vector<int> ids;
    // Ids in the grid's item order, so a test can see a reorder.
    for (int i = 0; i < m_grid->GetItemCount(); ++i)
        ids.push_back(m_grid->GetItemId(i));
    return ids;
}

POINT GridHost::Screen(POINT gridClient) const
{
    POINT point = gridClient;
    ClientToScreen(m_grid->GetSafeHwnd(), &point);
    return point;
}

void GridHost::Pump()
{
    automation::PumpUntilIdle();
}

void GridHost::AdvanceAndPump(int milliseconds)
{
    m_clock.AdvanceMillis(static_cast<std::uint64_t>(milliseconds));
    Pump();
}

void GridHost::MoveTo(POINT point)
{
    automation::MoveMouse(Screen(point));
    Pump();
}

void GridHost::Press(POINT point)
{
    automation::PressMouse(Screen(point));
    Pump();
}

void GridHost::Release(POINT point)
{
    automation::ReleaseMouse(Screen(point));
    Pump();
}

void GridHost::Click(POINT point)
{
    // The mouse moves first, so the grid sees the hover before the press, as with a real click.
    MoveTo(point);
    Press(point);
    Release(point);
}

void GridHost::RightClick(POINT point)
{
    MoveTo(point);
    // Press and release go in with no pump between them; one pump follows both.
    automation::PressMouse(Screen(point), automation::Button::Right);
    automation::ReleaseMouse(Screen(point), automation::Button::Right);
    Pump();
}

POINT GridHost::IconCentre(int index) const
{
    CRect cell = m_grid->GetCellRect(index);
    // 33 is half of the 66-pixel item box, so this point is the icon's centre.
    return { cell.left + 33, cell.top + 33 };
}

POINT GridHost::NameCentre(int index) const
{
    CRect cell = m_grid->GetCellRect(index);
    // y 74 is the middle of the band between the 66-pixel item box and the cell's 82-pixel height
    // set in the constructor: (66 + 82) / 2 = 74.
    return { cell.left + 33, cell.top + 74 };
}

} // namespace testsupport
