// Under a real window manager (openbox): the layer's windows stay
// undecorated where the layer put them, its styles and activation reach
// the manager, and the manager's moves, minimising, restoring and closing
// reach the layer.

#include "tests/platform/x11/PresentedDialog.h"
#include "tests/platform/x11/PresenterFixture.h"

#include "platform/window/core/WindowPlacement.h"

#include <algorithm>

using namespace testsupport;

namespace {

RECT RectOf(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    return rect;
}

bool Has(const std::vector<WPARAM>& values, WPARAM value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

TEST_F(PresenterTest, UnderAWindowManagerTheWindowsAreTheLayersAndTheManagersRequestsReachIt)
{
    // The manager starts, and one Present runs, before the dialog opens. This way the dialog's X
    // window is mapped under the running manager.
    testsupport::WindowManager manager(DisplayName());
    Present();
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open({ 200, 150 }));
    Present();
    xcb_window_t shown = XWindowOf(dialog);
    ASSERT_NE(shown, 0u);
    // True only when the X window is mapped and its rect matches the layer's on all four edges. A
    // manager that moved or reframed the window fails this check.
    auto geometryIsTheLayers = [&] {
        std::optional<testsupport::XClient::Geometry> geometry = X().GeometryOf(shown);
        RECT rect = RectOf(dialog);
        return geometry && geometry->viewable && geometry->rect.left == rect.left && geometry->rect.top == rect.top
            && geometry->rect.right == rect.right && geometry->rect.bottom == rect.bottom;
    };
    EXPECT_TRUE(PresentUntil(geometryIsTheLayers)) << "managed where the layer has it";
    EXPECT_EQ(RectOf(dialog).left, 200);
    // All four frame extents are zero, which means the manager draws no border around the window.
    EXPECT_EQ(X().CardinalsProperty(shown, "_NET_FRAME_EXTENTS"), (std::vector<std::uint32_t> { 0, 0, 0, 0 })) << "no decorations";
    EXPECT_TRUE(PresentUntil([&] { return X().CardinalsProperty(X().Root(), "_NET_ACTIVE_WINDOW") == std::vector<std::uint32_t> { shown }; }))
        << "the foreground window is the manager's active one";

    // HWND_TOPMOST has to appear as _NET_WM_STATE_ABOVE in the window's state, and the check polls
    // until it does.
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(PresentUntil([&] {
        std::vector<std::string> states = X().AtomNamesProperty(shown, "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end();
    })) << "the manager keeps it above";

    // This move runs without --sync. The test first polls until the layer has the new place, then
    // until the X geometry matches the layer again.
    Xdotool({ "windowmove", std::to_string(shown), "420", "310" });
    EXPECT_TRUE(PresentUntil([&] { return RectOf(dialog).left == 420 && RectOf(dialog).top == 310; })) << "the manager's move";
    EXPECT_TRUE(PresentUntil(geometryIsTheLayers));

    Xdotool({ "windowminimize", std::to_string(shown) });
    EXPECT_TRUE(PresentUntil([&] { return IsIconic(dialog) != FALSE; })) << "the manager's minimise";
    EXPECT_TRUE(Has(dialog.SystemCommands(), SC_MINIMIZE));
    // Activating the iconic window through the manager restores it, and the layer records
    // SC_RESTORE.
    Xdotool({ "windowactivate", std::to_string(shown) });
    EXPECT_TRUE(PresentUntil([&] { return IsIconic(dialog) == FALSE; })) << "the manager's restore";
    EXPECT_TRUE(Has(dialog.SystemCommands(), SC_RESTORE));

    // The layer's own minimise and restore go through the manager.
    dialog.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(PresentUntil([&] {
        std::vector<std::uint32_t> state = X().CardinalsProperty(shown, "WM_STATE");
        // A first WM_STATE value of 3 is the ICCCM iconic state, which the manager sets when it
        // iconifies the window.
        return !state.empty() && state[0] == 3;
    })) << "iconic";
    dialog.ShowWindow(SW_RESTORE);
    EXPECT_TRUE(PresentUntil(geometryIsTheLayers));

    // wmctrl -c asks the manager to close the window politely. Its exit code must be zero, and its
    // error output is shown otherwise.
    testsupport::XProgramRun close = testsupport::RunXProgram(DisplayName(), { "wmctrl", "-i", "-c", std::to_string(shown) });
    EXPECT_EQ(close.exitCode, 0) << close.errors;
    EXPECT_TRUE(PresentUntil([&] { return dialog.Cancels() == 1; })) << "the manager's close asks as SC_CLOSE does";
    EXPECT_TRUE(Has(dialog.SystemCommands(), SC_CLOSE));
}
