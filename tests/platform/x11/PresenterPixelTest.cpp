// What the X server shows is the layer's own composition, and the
// presenter sends only what changed.

#include "tests/platform/x11/PresentedDialog.h"
#include "tests/platform/x11/PresenterFixture.h"
#include "tests/support/x11/ScreenMatch.h"

#include "platform/gfx/ImageDecoder.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/painting/Painting.h"

#include <cstdlib>
#include <filesystem>

using namespace testsupport;
namespace automation = platform::window::automation;
using platform::gfx::DecodedImage;

namespace {

// Fill colour for the mark drawn behind the presenter's back. It is compared after Rgb has dropped
// the top byte.
constexpr std::uint32_t kMarker = 0xFF00FF;

// Shots go to the directory named by the screenshot environment variable, or else to the temp
// directory. The process id in the file name keeps concurrent runs apart.
std::filesystem::path ShotPath(const std::string& name)
{
    const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
    std::filesystem::path folder = keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path();
    return folder / (name + "_" + std::to_string(getpid()) + ".png");
}

// Writes the layer's headless screen to a PNG, decodes it and deletes the file. A failure is
// recorded as a test failure, but an image is still returned.
DecodedImage HeadlessScreen()
{
    std::filesystem::path path = ShotPath("headless_screen");
    EXPECT_EQ(automation::WriteScreenPng(path.string()), automation::ShotStatus::Ok);
    DecodedImage image = testsupport::DecodeImageFile(path);
    std::filesystem::remove(path);
    EXPECT_FALSE(image.frames.empty());
    return image;
}

std::uint32_t Rgb(const DecodedImage& image, int x, int y)
{
    // Pixels are stored row by row with the image's width. The top byte is masked off so only the
    // RGB part compares, and at() throws rather than reading outside the image.
    return image.frames.at(0).pixels.at(static_cast<size_t>(y) * image.width + x) & 0xFFFFFF;
}

} // namespace

TEST_F(PresenterTest, TheXScreenIsTheHeadlessCompositionPixelForPixel)
{
    PresentedDialog below;
    PresentedDialog above;
    ASSERT_TRUE(below.Open({ 100, 100 }));
    ASSERT_TRUE(above.Open({ 250, 160 }));
    Present();
    // Uncovering makes the server ask for pixels it lost.
    above.ShowWindow(SW_HIDE);
    Present();

    // The X shot is kept on disk only when the screenshot environment variable is set.
    std::filesystem::path path = ShotPath("x_screen");
    DecodedImage shot = testsupport::XScreenshot(DisplayName(), path);
    if (!std::getenv("TRAVIK_SCREENSHOT_DIR"))
        std::filesystem::remove(path);
    DecodedImage headless = HeadlessScreen();
    EXPECT_EQ(shot.width, headless.width);
    EXPECT_EQ(shot.height, headless.height);
    // FirstDifference returns an empty string when the shot, compared at offset 0,0, matches the
    // headless screen.
    EXPECT_EQ(testsupport::FirstDifference(shot, { 0, 0 }, headless), "");
    RECT rect {};
    GetWindowRect(below, &rect);
    // The dialog's top-left pixel lies outside its round-cornered shape, so the root background
    // must show there.
    EXPECT_EQ(Rgb(shot, rect.left, rect.top), kScreenBackground) << "the round corner shows the screen";
}

TEST_F(PresenterTest, OnlyDamagedPixelsAreSent)
{
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open({ 100, 100 }));
    Present();
    xcb_window_t shown = XWindowOf(dialog);

    // A mark drawn on the X window behind the presenter's back stays until
    // the layer repaints its place.
    xcb_gcontext_t gc = xcb_generate_id(X().get());
    std::uint32_t colour = kMarker;
    xcb_create_gc(X().get(), gc, shown, XCB_GC_FOREGROUND, &colour);
    // The mark sits at 150,90 inside the window and is 10 pixels square. The checked point 255,195
    // is its middle, 155,95, plus the window's place at 100,100.
    xcb_rectangle_t mark { 150, 90, 10, 10 };
    xcb_poly_fill_rectangle(X().get(), shown, gc, 1, &mark);
    X().Sync();

    // The invalidated band, x 10 to 60 and y 100 to 110, does not touch the mark, so sending only
    // the damaged pixels leaves the mark in place.
    RECT elsewhere { 10, 100, 60, 110 };
    InvalidateRect(dialog, &elsewhere, TRUE);
    UpdateWindow(dialog);
    Present();
    DecodedImage shot = testsupport::XScreenshot(DisplayName(), ShotPath("x_damage"));
    EXPECT_EQ(Rgb(shot, 100 + 155, 100 + 95), kMarker) << "a repaint elsewhere leaves the rest alone";

    // A whole-window repaint sends every pixel and covers the mark, so the screen matches the
    // headless one again.
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
    Present();
    shot = testsupport::XScreenshot(DisplayName(), ShotPath("x_damage"));
    // Both damage shots used the same path, so one remove deletes the file.
    std::filesystem::remove(ShotPath("x_damage"));
    EXPECT_EQ(testsupport::FirstDifference(shot, { 0, 0 }, HeadlessScreen()), "") << "a whole repaint covers the mark";
    xcb_free_gc(X().get(), gc);
}
