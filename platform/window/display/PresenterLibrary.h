#pragma once

// The contract between the window system and the X11 presenter's library,
// which the display choice loads with dlopen so that nothing else links X.

namespace platform::window {

class Display;

constexpr const char* kPresenterLibraryName = "libtravikx11.so";
constexpr const char* kCreatePresenterSymbol = "TravikCreateX11Presenter";

// Connects to the named X display and starts presenting; null (and a line
// on the debug channel) when the display cannot be used. The caller owns
// the result.
using CreatePresenterFunction = Display* (*)(const char* displayName);

} // namespace platform::window
