/*
 * Tests for DrawButtonFace and CaptureParentBackground, drawn into a 20 x 20 child button inside a
 * popup whose client area is filled grey. Each test builds a SkinButtonImages set from generated
 * GDI+ bitmaps, draws one state through the fixture's Draw, and reads pixels back from the button
 * window. The tests cover which strip frame each state picks, the hover, disabled and pressed
 * effects on a one-frame strip, fallbacks between separate per-state images, the parent background
 * showing through transparent pixels, and the text callback running after the face is drawn.
 */
#include "skin/controls/SkinButtonPainter.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/painting/Painting.h"
#include "skin/controls/SkinButtonFace.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

// Five distinct colours in 0xAARRGGBB order, one per frame index, so a probed pixel shows which
// frame was drawn.
constexpr std::uint32_t kFrameColours[] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF };

// A strip of `frames` frames of 10 x 10, one colour each.
std::unique_ptr<Gdiplus::Bitmap> MakeStrip(int frames)
{
    // The strip is frames * 10 pixels wide and 10 high, and frame i covers columns 10i to 10i + 9.
    // With 4 frames, column 25 takes kFrameColours[2].
    std::vector<std::uint32_t> pixels(static_cast<size_t>(frames) * 10 * 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < frames * 10; ++x)
            pixels[static_cast<size_t>(y * frames * 10 + x)] = kFrameColours[x / 10];
    }
    // The stride is frames * 40 bytes because each 32bppARGB pixel takes 4 bytes; 4 frames give a
    // 40 x 10 bitmap with a 160-byte stride.
    return std::make_unique<Gdiplus::Bitmap>(frames * 10, 10, frames * 40, Gdiplus::PixelFormat32bppARGB,
        reinterpret_cast<BYTE*>(pixels.data()));
}

std::unique_ptr<Gdiplus::Bitmap> MakeSolid(std::uint32_t colour)
{
    // One 10 x 10 frame of a single colour: 100 pixels and a 40-byte stride.
    std::vector<std::uint32_t> pixels(100, colour);
    return std::make_unique<Gdiplus::Bitmap>(10, 10, 40, Gdiplus::PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
}

// Compares all four bytes, alpha included, and allows each to differ by at most 2. For example,
// 0xFF7B7F7D is near 0xFF7D7D7D, but 0xFF7A7D7D is not.
bool Near(std::uint32_t actual, std::uint32_t expected)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 2)
            return false;
    }
    return true;
}

class ButtonPainter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The button covers client pixels 20..39 by 10..29 of the 100 x 60 parent, which gives the
        // 20 x 20 face that Draw paints.
        m_parent = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 100, 60 });
        m_button = MakeWindow(WS_CHILD | WS_VISIBLE, { 20, 10, 40, 30 }, m_parent, 5);
        // Runs the pending paint messages before the fill, so the windows' own first paint cannot
        // cover the grey afterwards.
        automation::PumpUntilIdle();
        Fill(m_parent, RGB(0x80, 0x80, 0x80));
    }
    void TearDown() override
    {
        DestroyWindow(m_parent);
        automation::PumpUntilIdle();
    }

    static void Fill(HWND window, COLORREF colour)
    {
        HDC dc = GetDC(window);
        HBRUSH brush = CreateSolidBrush(colour);
        // The 200 x 200 rectangle is larger than any window in this fixture, so the fill covers
        // the whole client area.
        RECT all { 0, 0, 200, 200 };
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
    }

    void Draw(const SkinButtonImages& images, int state, HBITMAP background = nullptr, const DrawFaceTexts& texts = {})
    {
        HDC dc = GetDC(m_button);
        // The face rectangle is the button's whole 20 x 20 client area, so Pixel(10, 10) probes
        // its centre.
        DrawButtonFace(dc, { 0, 0, 20, 20 }, images, state, background, texts);
        ReleaseDC(m_button, dc);
    }

    // Returns 0xAARRGGBB, while RGB() builds 0x00BBGGRR; RGB(1, 2, 3) therefore reads back as
    // 0xFF010203.
    std::uint32_t Pixel(int x, int y) { return automation::PixelAt(m_button, { x, y }); }

    // Strip mode with frames of 10 x 10; flash tells the painter that the strip has one extra,
    // last frame for SkinButtonFlash.
    static SkinButtonImages StripImages(Gdiplus::Bitmap* strip, int frames, BOOL flash)
    {
        SkinButtonImages images;
        images.strip = strip;
        images.frameCount = frames;
        images.frameWidth = 10;
        images.frameHeight = 10;
        images.flashOn = flash;
        return images;
    }

    HWND m_parent = nullptr;
    HWND m_button = nullptr;
};

} // namespace

TEST_F(ButtonPainter, StripFramePerState)
{
    std::unique_ptr<Gdiplus::Bitmap> four = MakeStrip(4);
    std::unique_ptr<Gdiplus::Bitmap> five = MakeStrip(5);
    struct Case {
        const char* name;
        Gdiplus::Bitmap* strip;
        int frames;
        BOOL flash;
        int state;
        std::uint32_t colour;
    };
    // Each case names the frame colour that its state must produce. Focused reuses frame 0, and
    // adding a flash frame to a 5-frame strip does not shift disabled off frame 3.
    const Case cases[] = {
        { "normal", four.get(), 4, FALSE, SkinButtonNormal, kFrameColours[0] },
        { "hover", four.get(), 4, FALSE, SkinButtonHover, kFrameColours[1] },
        { "pressed", four.get(), 4, FALSE, SkinButtonPressed, kFrameColours[2] },
        { "disabled", four.get(), 4, FALSE, SkinButtonDisabled, kFrameColours[3] },
        { "focused draws frame 0", four.get(), 4, FALSE, SkinButtonFocused, kFrameColours[0] },
        { "flash frame is the last", five.get(), 5, TRUE, SkinButtonFlash, kFrameColours[4] },
        { "with flash, disabled keeps frame 3", five.get(), 5, TRUE, SkinButtonDisabled, kFrameColours[3] },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draw(StripImages(c.strip, c.frames, c.flash), c.state);
        EXPECT_TRUE(Near(Pixel(10, 10), c.colour)) << std::hex << Pixel(10, 10);
    }
}

TEST_F(ButtonPainter, SingleFrameEffects)
{
    std::unique_ptr<Gdiplus::Bitmap> strip = MakeSolid(0xFFC86432); // (200, 100, 50)
    SkinButtonImages images = StripImages(strip.get(), 1, FALSE);
    // A single frame cannot hold per-state art, so the states are told apart by effects on the
    // same image; the pressed state is drawn shifted by 4 pixels right and down.
    images.pressedOffset = { 4, 4 };
    struct Case {
        const char* name;
        int state;
        POINT probe;
        std::uint32_t colour;
    };
    // The pressed face starts at (4, 4), so (10, 10) still lands on the image, while (1, 1) is
    // outside it and, with no background bitmap, reads as opaque black.
    const Case cases[] = {
        { "normal unchanged", SkinButtonNormal, { 10, 10 }, 0xFFC86432 },
        { "hover brighter", SkinButtonHover, { 10, 10 }, 0xFFDE7443 },
        { "disabled grey", SkinButtonDisabled, { 10, 10 }, 0xFF7D7D7D },
        { "pressed at the offset", SkinButtonPressed, { 10, 10 }, 0xFFC86432 },
        { "pressed leaves the top-left to the background", SkinButtonPressed, { 1, 1 }, 0xFF000000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draw(images, c.state);
        EXPECT_TRUE(Near(Pixel(c.probe.x, c.probe.y), c.colour)) << std::hex << Pixel(c.probe.x, c.probe.y);
    }
}

TEST_F(ButtonPainter, StripButtonWithoutAStripDrawsNothing)
{
    // Pre-fills the face so any drawing would change the probed pixel.
    Fill(m_button, RGB(1, 2, 3));
    bool textsDrawn = false;
    // A strip-mode image set with a null strip must leave the face untouched and skip the text
    // callback as well.
    Draw(StripImages(nullptr, 4, FALSE), SkinButtonNormal, nullptr, [&](HDC, int) { textsDrawn = true; });
    EXPECT_EQ(Pixel(10, 10), 0xFF010203u);
    EXPECT_FALSE(textsDrawn);
}

TEST_F(ButtonPainter, SeparateImagesPerState)
{
    std::unique_ptr<Gdiplus::Bitmap> normal = MakeSolid(0xFF112233);
    std::unique_ptr<Gdiplus::Bitmap> disabled = MakeSolid(0xFF445566);
    SkinButtonImages images;
    // Separate-image mode: with only a normal image set, the states without their own image fall
    // back to it.
    images.stripMode = FALSE;
    images.normal = normal.get();
    images.frameWidth = 10;
    images.frameHeight = 10;
    Draw(images, SkinButtonDisabled);
    EXPECT_EQ(Pixel(10, 10), 0xFF112233u);
    // Once a disabled image exists, the disabled state uses it, while hover, which has no image,
    // still falls back to normal.
    images.disabled = disabled.get();
    Draw(images, SkinButtonDisabled);
    EXPECT_EQ(Pixel(10, 10), 0xFF445566u);
    Draw(images, SkinButtonHover);
    EXPECT_EQ(Pixel(10, 10), 0xFF112233u);
}

TEST_F(ButtonPainter, ParentBackgroundShowsThroughTransparentPixels)
{
    HDC parentDc = GetDC(m_parent);
    // Copies what the parent shows behind the button; the caller owns the returned bitmap and
    // releases it with DeleteObject below.
    HBITMAP background = CaptureParentBackground(m_button, parentDc);
    ReleaseDC(m_parent, parentDc);
    ASSERT_NE(background, nullptr);
    // A fully transparent frame, so only the captured background can colour the face: the parent's
    // RGB(0x80, 0x80, 0x80) reads 0xFF808080.
    std::unique_ptr<Gdiplus::Bitmap> clear = MakeSolid(0x00000000);
    Draw(StripImages(clear.get(), 1, FALSE), SkinButtonNormal, background);
    EXPECT_EQ(Pixel(10, 10), 0xFF808080u);
    DeleteObject(background);
    // With no parent device context, no background is captured.
    EXPECT_EQ(CaptureParentBackground(m_button, nullptr), nullptr);
}

TEST_F(ButtonPainter, TextsAreDrawnLastForTheState)
{
    std::unique_ptr<Gdiplus::Bitmap> strip = MakeStrip(4);
    int textState = -1;
    // The text callback gets the button's device context and the drawn state; its 5 x 5 spot
    // survives only if it is drawn after the frame.
    Draw(StripImages(strip.get(), 4, FALSE), SkinButtonHover, nullptr, [&](HDC dc, int state) {
        textState = state;
        HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
        RECT spot { 0, 0, 5, 5 };
        FillRect(dc, &spot, brush);
        DeleteObject(brush);
    });
    EXPECT_EQ(textState, SkinButtonHover);
    EXPECT_EQ(Pixel(2, 2), 0xFF090909u);
    // Outside the spot, the hover frame (kFrameColours[1]) is still shown.
    EXPECT_TRUE(Near(Pixel(10, 10), kFrameColours[1]));
}
