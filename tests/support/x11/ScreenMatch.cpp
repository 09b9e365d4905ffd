/*
 * Checks whether an X server's screen matches, pixel for pixel, what a program says it composes
 * for one of its windows. WaitUntilXShowsProgramWindow retries ShowsComposition until it finds no
 * problem or time runs out. Each try finds the window through the remote session and finds the X
 * window of the same rectangle. It then has the program write its composition to a PNG and takes
 * an X screenshot. FirstDifference compares the two inside the X window's shape. DecodeImageFile
 * reads both PNGs, and the scratch files are removed after decoding.
 */
#include "tests/support/x11/ScreenMatch.h"

#include "tests/support/x11/XClient.h"
#include "tests/support/x11/XServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

namespace testsupport {

namespace remote = platform::window::automation::remote;
using platform::gfx::DecodedImage;

namespace {

// Reads frame 0 row by row, so (x, y) sits at y * width + x. The mask keeps the low 24 colour bits
// and drops whatever the top byte holds. at() throws when the frame holds fewer than width *
// height pixels.
std::uint32_t Rgb(const DecodedImage& image, int x, int y)
{
    return image.frames.at(0).pixels.at(static_cast<size_t>(y) * image.width + x) & 0xFFFFFF;
}

std::string ShowsComposition(const XClient& x, const std::string& display, const remote::Session& session, pid_t process,
    const std::filesystem::path& folder, HWND window, XShownWindow& shown)
{
    // Takes the first visible top-level window of the process. When `window` is null, any visible
    // one qualifies.
    std::optional<remote::WindowFacts> found;
    for (const remote::WindowFacts& facts : session.TopLevelWindows(process)) {
        if (facts.visible && (!window || facts.window == window)) {
            found = facts;
            break;
        }
    }
    if (!found)
        return "the program does not show the window";
    // Fills `shown` before the later checks, so a caller that times out still sees which window
    // and X window were found.
    shown.facts = *found;
    shown.xWindow = x.TopLevelAt(found->rect);
    if (!shown.xWindow)
        return "no X window of the window's place and size is shown";
    std::filesystem::path composed = folder / "composed.png";
    if (!session.WriteScreenPng(process, composed.string(), found->rect))
        return "the program did not write its composition";
    DecodedImage expected = DecodeImageFile(composed);
    std::filesystem::remove(composed);
    if (expected.frames.empty())
        return "the program's composition did not decode";
    std::filesystem::path screen = folder / "x_screen.png";
    DecodedImage shot = XScreenshot(display, screen);
    std::filesystem::remove(screen);
    // The composed image's top-left goes at the window's left and top on the screen. The X
    // window's bounding shape limits which pixels count.
    std::string difference = FirstDifference(shot, { found->rect.left, found->rect.top }, expected, x.ShapeOf(shown.xWindow));
    return difference.empty() ? difference : "the X screen differs " + difference;
}

} // namespace

DecodedImage DecodeImageFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedImage image;
    // Any status other than Ok yields a default image, which the header promises has no frames.
    if (platform::gfx::DecodeImage(bytes, image) != platform::gfx::DecodeStatus::Ok)
        return {};
    return image;
}

std::string FirstDifference(const DecodedImage& screen, POINT origin, const DecodedImage& expected,
    const std::optional<std::vector<RECT>>& within)
{
    // The whole expected image must lie on the screen. For example, origin (1000, 0) with a
    // 100-pixel-wide image on a 1024-wide screen reaches 1100, so the result is "outside the
    // screen".
    if (origin.x < 0 || origin.y < 0 || origin.x + expected.width > screen.width || origin.y + expected.height > screen.height)
        return "outside the screen";
    // With no shape, every pixel counts; otherwise a pixel counts when any rectangle contains it.
    // Rectangles include left and top but exclude right and bottom.
    auto counts = [&](int column, int y) {
        return !within || std::any_of(within->begin(), within->end(), [&](const RECT& rect) {
            return column >= rect.left && column < rect.right && y >= rect.top && y < rect.bottom;
        });
    };
    // Scans rows from the top and each row from the left, so the reported pixel is the topmost,
    // then leftmost, mismatch. Its coordinates are screen coordinates.
    for (int y = 0; y < expected.height; ++y) {
        for (int column = 0; column < expected.width; ++column) {
            if (!counts(column, y))
                continue;
            std::uint32_t shown = Rgb(screen, origin.x + column, origin.y + y);
            std::uint32_t wanted = Rgb(expected, column, y);
            if (shown != wanted) {
                char text[96];
                std::snprintf(text, sizeof(text), "at (%d, %d): X %06X, composed %06X", static_cast<int>(origin.x) + column,
                    static_cast<int>(origin.y) + y, shown, wanted);
                return text;
            }
        }
    }
    return {};
}

XShownWindow WaitUntilXShowsProgramWindow(const XClient& x, const std::string& display, const remote::Session& session,
    pid_t process, const std::filesystem::path& folder, HWND window)
{
    XShownWindow shown;
    // Each try runs fully before the deadline is checked. At least one try happens, and the
    // problem from the last try is returned.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        shown.problem = ShowsComposition(x, display, session, process, folder, window, shown);
        if (shown.problem.empty() || std::chrono::steady_clock::now() > deadline)
            return shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace testsupport
