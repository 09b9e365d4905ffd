// The X windows the presenter makes of the layer's top-level windows.

#include "tests/platform/x11/PresentedDialog.h"
#include "tests/platform/x11/PresenterFixture.h"

#include "platform/base/CodePage.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/ImageSurfaces.h"
#include "platform/window/core/WindowPlacement.h"

#include <algorithm>

using namespace testsupport;

namespace {

// The layer's window region as a list of rectangles. The list is empty when the window has no
// region (GetWindowRgn returns ERROR) or the copy fails. The scratch region is deleted on every
// path.
std::vector<RECT> RegionRects(HWND window)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    std::vector<RECT> rects;
    if (GetWindowRgn(window, region) != ERROR) {
        platform::gfx::Region copy;
        if (platform::gfx::CopyRegion(region, copy))
            rects = copy.Rects();
    }
    DeleteObject(region);
    return rects;
}

// Compares two rectangle lists regardless of order, after sorting each by top and then left. The
// lists are taken by value, so the sorting leaves the callers' lists as they were.
bool SameRects(std::vector<RECT> a, std::vector<RECT> b)
{
    auto order = [](const RECT& l, const RECT& r) { return std::tie(l.top, l.left) < std::tie(r.top, r.left); };
    std::sort(a.begin(), a.end(), order);
    std::sort(b.begin(), b.end(), order);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const RECT& l, const RECT& r) {
        return l.left == r.left && l.top == r.top && l.right == r.right && l.bottom == r.bottom;
    });
}

} // namespace

TEST_F(PresenterTest, SkinnedDialogIsAnUndecoratedXWindowOfItsPlaceSizeAndShape)
{
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open({ 120, 90 }));
    Present();
    xcb_window_t shown = XWindowOf(dialog);
    ASSERT_NE(shown, 0u);

    // The window must be mapped, left to the manager (not override-redirect), and placed at
    // exactly the layer's screen rect.
    std::optional<testsupport::XClient::Geometry> geometry = X().GeometryOf(shown);
    ASSERT_TRUE(geometry);
    RECT rect {};
    GetWindowRect(dialog, &rect);
    EXPECT_TRUE(geometry->viewable);
    EXPECT_FALSE(geometry->overrideRedirect);
    EXPECT_EQ(geometry->rect.left, rect.left);
    EXPECT_EQ(geometry->rect.top, rect.top);
    EXPECT_EQ(geometry->rect.right, rect.right);
    EXPECT_EQ(geometry->rect.bottom, rect.bottom);

    // The X shape must consist of the same rectangles as the window region, in any order.
    std::optional<std::vector<RECT>> shape = X().ShapeOf(shown);
    ASSERT_TRUE(shape) << "the round corners make a shape";
    EXPECT_TRUE(SameRects(*shape, RegionRects(dialog)));

    EXPECT_EQ(X().TextProperty(shown, "_NET_WM_NAME"), "presented");
    // The Motif hints start with flags, functions and decorations. Flag bit 2 marks the
    // decorations value as given, and a decorations value of 0 asks for none.
    std::vector<std::uint32_t> motif = X().CardinalsProperty(shown, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[0] & 2, 2u) << "decorations are given";
    EXPECT_EQ(motif[2], 0u) << "and there are none";
    // WM_CLASS holds two NUL-terminated strings, the instance and then the class. The explicit
    // length of 14 keeps the embedded NULs inside the std::string.
    EXPECT_EQ(X().TextProperty(shown, "WM_CLASS"), std::string("travik\0Travik\0", 14));
}

TEST_F(PresenterTest, ChangesOfTheWindowReachItsXWindow)
{
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open());
    Present();
    xcb_window_t shown = XWindowOf(dialog);
    ASSERT_NE(shown, 0u);

    // The title is set in GBK, but the X property must carry it in UTF-8.
    SetWindowText(dialog, GBK("工具箱"));
    // Place, size, topmost, the tool-window style and an icon are all changed before a single
    // Present, so one flush has to carry every change.
    SetWindowPos(dialog, HWND_TOPMOST, 300, 200, 400, 260, 0);
    SetWindowLong(dialog, GWL_EXSTYLE, GetWindowLong(dialog, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    HICON icon = platform::gfx::CreateIconHandle(16, 16, std::vector<std::uint32_t>(16 * 16, 0xFF3080C0));
    SendMessage(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    Present();

    EXPECT_EQ(X().TextProperty(shown, "_NET_WM_NAME"), "工具箱") << "titles are UTF-8";
    std::optional<testsupport::XClient::Geometry> geometry = X().GeometryOf(shown);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->rect.left, 300);
    EXPECT_EQ(geometry->rect.top, 200);
    EXPECT_EQ(geometry->rect.right - geometry->rect.left, 400);
    EXPECT_TRUE(SameRects(X().ShapeOf(shown).value_or(std::vector<RECT>()), RegionRects(dialog))) << "the shape follows the size";
    std::vector<std::string> states = X().AtomNamesProperty(shown, "_NET_WM_STATE");
    // Topmost becomes _NET_WM_STATE_ABOVE, and WS_EX_TOOLWINDOW becomes
    // _NET_WM_STATE_SKIP_TASKBAR.
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE"), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end());
    // _NET_WM_ICON holds the width, the height, and then width times height pixels. For this
    // single 16 by 16 icon that makes 2 + 256 values.
    std::vector<std::uint32_t> icons = X().CardinalsProperty(shown, "_NET_WM_ICON");
    ASSERT_GE(icons.size(), 2u);
    EXPECT_EQ(icons[0], 16u);
    EXPECT_EQ(icons.size(), 2u + 16u * 16u);

    dialog.ShowWindow(SW_HIDE);
    Present();
    EXPECT_FALSE(X().GeometryOf(shown)->viewable);
    dialog.DestroyWindow();
    Present();
    // Once the window is destroyed, the presenter has no X window for the handle, and the old id
    // no longer exists on the server.
    EXPECT_EQ(XWindowOf(dialog), 0u);
    EXPECT_FALSE(X().GeometryOf(shown)) << "the X window goes with the window";
    DestroyIcon(icon);
}

TEST_F(PresenterTest, TipsAreUnmanagedPopupsAndOwnedWindowsNameTheirOwner)
{
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open());
    WNDCLASS windowClass {};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "PresenterTestPopup";
    RegisterClass(&windowClass);
    // Both popups are owned by the dialog. The one without a caption is expected as an unmanaged
    // tip, and the one with WS_CAPTION as a managed, owned dialog.
    HWND tip = CreateWindowEx(0, "PresenterTestPopup", "", WS_POPUP, 130, 130, 80, 20, dialog, nullptr, nullptr, nullptr);
    HWND owned = CreateWindowEx(0, "PresenterTestPopup", "owned", WS_POPUP | WS_CAPTION, 400, 300, 120, 80, dialog, nullptr,
        nullptr, nullptr);
    ShowWindow(tip, SW_SHOWNOACTIVATE);
    ShowWindow(owned, SW_SHOW);
    Present();

    std::optional<testsupport::XClient::Geometry> tipGeometry = X().GeometryOf(XWindowOf(tip));
    ASSERT_TRUE(tipGeometry);
    EXPECT_TRUE(tipGeometry->overrideRedirect) << "the manager never places or focuses a tip";
    EXPECT_TRUE(tipGeometry->viewable);
    EXPECT_FALSE(X().GeometryOf(XWindowOf(owned))->overrideRedirect);
    // The owned window's WM_TRANSIENT_FOR names its owner's X window.
    EXPECT_EQ(X().CardinalsProperty(XWindowOf(owned), "WM_TRANSIENT_FOR"), std::vector<std::uint32_t> { XWindowOf(dialog) });
    EXPECT_EQ(X().AtomNamesProperty(XWindowOf(owned), "_NET_WM_WINDOW_TYPE"), std::vector<std::string> { "_NET_WM_WINDOW_TYPE_DIALOG" });
    DestroyWindow(tip);
    DestroyWindow(owned);
}
