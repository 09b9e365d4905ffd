/*
 * Picks the one display the process shows its windows on and lets tests swap it. ChooseDisplay
 * checks TRAVIK_DISPLAY, then DISPLAY, then tries to load the X11 presenter library with dlopen.
 * Each fallback to HeadlessDisplay writes its reason to the debug channel. The choice lives in a
 * DisplaySlot that Slot() creates on first use. CurrentDisplay copies the slot's shared_ptr under
 * its lock, and SetDisplayForTesting exchanges it and shuts the old display down after the lock is
 * released.
 */
#include "platform/window/display/Display.h"

#include "platform/base/DebugOutput.h"
#include "platform/base/Lock.h"
#include "platform/window/display/PresenterLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace platform::window {

namespace {

// Shows nothing: the surfaces are the screen, read through automation.
class HeadlessDisplay final : public Display {
public:
    void WindowChanged(HWND) override {}
    void ForegroundChanged(HWND) override {}
    void CaptureChanged(HWND) override {}
    void CursorChanged(HCURSOR) override {}
    void ClipboardChanged() override {}
};

// The presenter's library sits beside the platform's own.
std::filesystem::path PresenterLibraryPath()
{
    // dladdr on CurrentDisplay's own address names the file this code was loaded from; when it
    // fails, the bare library name is returned, and dlopen then searches its usual library paths.
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void*>(&CurrentDisplay), &info) || !info.dli_fname)
        return kPresenterLibraryName;
    return std::filesystem::path(info.dli_fname).parent_path() / kPresenterLibraryName;
}

std::shared_ptr<Display> LoadX11Presenter(const char* displayName)
{
    std::filesystem::path path = PresenterLibraryPath();
    // RTLD_NOW resolves every symbol while loading, so a library with unresolvable X symbols fails
    // here and not in the middle of presenting; RTLD_LOCAL keeps its symbols out of the global
    // namespace. The handle is never closed.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        DebugPrintf("display: headless, the X11 presenter does not load (%s)\n", dlerror());
        return nullptr;
    }
    auto create = reinterpret_cast<CreatePresenterFunction>(dlsym(library, kCreatePresenterSymbol));
    if (!create) {
        DebugPrintf("display: headless, %s has no presenter\n", path.c_str());
        return nullptr;
    }
    // The library stays loaded for the life of the process: its thread may
    // outlive every reference to the display.
    std::shared_ptr<Display> presenter(create(displayName));
    if (!presenter)
        DebugPrintf("display: headless, no X11 presenter on display \"%s\"\n", displayName);
    return presenter;
}

std::shared_ptr<Display> ChooseDisplay()
{
    const char* setting = std::getenv("TRAVIK_DISPLAY");
    const char* displayName = std::getenv("DISPLAY");
    // TRAVIK_DISPLAY is read before DISPLAY, so "headless" wins even when an X display is set; any
    // other value of it is ignored.
    if (setting && std::strcmp(setting, "headless") == 0) {
        DebugPrintf("display: headless, as TRAVIK_DISPLAY asks\n");
        return std::make_shared<HeadlessDisplay>();
    }
    if (!displayName || !*displayName) {
        DebugPrintf("display: headless, DISPLAY is not set\n");
        return std::make_shared<HeadlessDisplay>();
    }
    // A null presenter has already been logged inside LoadX11Presenter, so only success is logged
    // here.
    if (std::shared_ptr<Display> presenter = LoadX11Presenter(displayName)) {
        DebugPrintf("display: the X11 presenter on \"%s\"\n", displayName);
        return presenter;
    }
    return std::make_shared<HeadlessDisplay>();
}

struct DisplaySlot {
    explicit DisplaySlot(std::shared_ptr<Display> chosen)
        : display(std::move(chosen))
    {
    }
    platform::Lock lock;
    std::shared_ptr<Display> display GUARDED_BY(lock);
};

DisplaySlot& Slot()
{
    // The function-local static's initialization runs once even under concurrent first calls, so
    // ChooseDisplay runs once; the slot is never freed, so it stays usable during static
    // destruction.
    static auto* slot = new DisplaySlot(ChooseDisplay());
    return *slot;
}

} // namespace

std::shared_ptr<Display> CurrentDisplay()
{
    DisplaySlot& slot = Slot();
    platform::LockGuard guard(slot.lock);
    // A copy is returned, so the caller keeps its display alive even if SetDisplayForTesting
    // replaces it meanwhile.
    return slot.display;
}

std::shared_ptr<Display> SetDisplayForTesting(std::shared_ptr<Display> display)
{
    if (!display)
        display = std::make_shared<HeadlessDisplay>();
    std::shared_ptr<Display> previous;
    {
        DisplaySlot& slot = Slot();
        platform::LockGuard guard(slot.lock);
        previous = std::exchange(slot.display, std::move(display));
    }
    // Shutdown runs after the slot lock is released, so CurrentDisplay calls made while the old
    // display winds down are not held up by it.
    previous->Shutdown();
    return previous;
}

} // namespace platform::window
