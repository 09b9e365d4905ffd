// The one symbol the window system looks up when it loads this library.

#include "platform/window/display/PresenterLibrary.h"
#include "platform/window/x11/Presenter.h"

extern "C" __attribute__((visibility("default"))) platform::window::Display* TravikCreateX11Presenter(const char* displayName)
{
    return platform::window::x11::Presenter::Create(displayName).release();
}

static_assert(std::is_same_v<decltype(&TravikCreateX11Presenter), platform::window::CreatePresenterFunction>);
