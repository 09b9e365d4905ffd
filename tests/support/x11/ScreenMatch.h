#pragma once

// Whether what an X server shows is, pixel for pixel, a composition of the
// layer's own: this process's headless screen, or a program's window as
// that program composes it (read through remote automation).

#include "platform/base/WinTypes.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/window/automation/RemoteAutomation.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class XClient;

// The image file at `path`, decoded; an empty image (no frames) when it
// does not decode.
platform::gfx::DecodedImage DecodeImageFile(const std::filesystem::path& path);

// The first pixel where `expected` differs from `screen` at `origin`, as
// text; empty when none. With `within` (rectangles in `expected`'s
// coordinates) only the pixels inside them count.
std::string FirstDifference(const platform::gfx::DecodedImage& screen, POINT origin, const platform::gfx::DecodedImage& expected,
    const std::optional<std::vector<RECT>>& within = std::nullopt);

struct XShownWindow {
    platform::window::automation::remote::WindowFacts facts;
    std::uint32_t xWindow = 0;
    // Empty once the window is shown as it should be.
    std::string problem;
};

// Waits until `window`, a top-level window of `process` (a program of
// `session`; null: its first visible one), is an X window of its place and
// size on the server, with the X screen inside its shape as `process`
// composes that area (what shows outside the shape may be another
// program's window); `problem` tells what was still wrong when time ran
// out. Scratch files go into `folder`.
XShownWindow WaitUntilXShowsProgramWindow(const XClient& x, const std::string& display,
    const platform::window::automation::remote::Session& session, pid_t process, const std::filesystem::path& folder,
    HWND window = nullptr);

} // namespace testsupport
