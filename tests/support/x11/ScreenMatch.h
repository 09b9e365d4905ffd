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
#include <string>

namespace testsupport {

class XClient;

// The image file at `path`, decoded; an empty image (no frames) when it
// does not decode.
platform::gfx::DecodedImage DecodeImageFile(const std::filesystem::path& path);

// The first pixel where `expected` differs from `screen` at `origin`, as
// text; empty when none.
std::string FirstDifference(const platform::gfx::DecodedImage& screen, POINT origin, const platform::gfx::DecodedImage& expected);

struct XShownWindow {
    platform::window::automation::remote::WindowFacts facts;
    std::uint32_t xWindow = 0;
    // Empty once the window is shown as it should be.
    std::string problem;
};

// Waits until the visible top-level window of `process` (a program of
// `session`) is an X window of its place and size on the server, with the
// X screen there as `process` composes that area (the root's background
// being the headless screen's: XClient::SetRootBackground); `problem`
// tells what was still wrong when time ran out. Scratch files go into
// `folder`.
XShownWindow WaitUntilXShowsProgramWindow(const XClient& x, const std::string& display,
    const platform::window::automation::remote::Session& session, pid_t process, const std::filesystem::path& folder);

} // namespace testsupport
