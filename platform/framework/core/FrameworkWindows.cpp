/*
 * Keeps one process-wide map from each registered framework window to the module state that made
 * it, behind a single lock so any thread can register, unregister or list. FrameworkWindowsOf
 * copies matching, still-valid handles out under the lock. PreTranslateThroughParents climbs from
 * the target through its child chain, offering the message to each bound object inside that
 * object's module state; InstallPreTranslateFilter hooks that walk, unfiltered by module, into the
 * message filter once.
 */
#include "platform/framework/core/FrameworkWindows.h"

#include "platform/base/Lock.h"
#include "platform/framework/core/CWnd.h"
#include "platform/window/core/Window.h"
#include "platform/window/dialogs/Dialog.h"

#include <map>
#include <mutex>

namespace platform::framework {

namespace {

struct Registry {
    platform::Lock lock;
    std::map<HWND, resources::ModuleState*> windows GUARDED_BY(lock);
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

bool FilterEveryModule(MSG& message)
{
    return PreTranslateThroughParents(&message, nullptr) != FALSE;
}

} // namespace

void RegisterFrameworkWindow(HWND window, resources::ModuleState* module)
{
    platform::LockGuard guard(TheRegistry().lock);
    TheRegistry().windows[window] = module;
}

void UnregisterFrameworkWindow(HWND window)
{
    platform::LockGuard guard(TheRegistry().lock);
    TheRegistry().windows.erase(window);
}

std::vector<HWND> FrameworkWindowsOf(const resources::ModuleState* module)
{
    std::vector<HWND> found;
    platform::LockGuard guard(TheRegistry().lock);
    for (const auto& [window, owner] : TheRegistry().windows) {
        if (owner == module && IsWindow(window))
            found.push_back(window);
    }
    return found;
}

BOOL PreTranslateThroughParents(MSG* message, const resources::ModuleState* module)
{
    if (message == nullptr)
        return FALSE;
    for (HWND window = message->hwnd; window != nullptr;) {
        CWnd* object = CWnd::FromHandlePermanent(window);
        if (object != nullptr && (module == nullptr || object->ModuleState() == module)) {
            resources::ModuleStateScope scope(object->ModuleState());
            if (object->PreTranslateMessage(message))
                return TRUE;
        }
        // The walk stops at the first window without WS_CHILD, so an owned popup never passes
        // messages to its owner.
        if (!(GetWindowLong(window, GWL_STYLE) & WS_CHILD))
            break;
        window = GetParent(window);
    }
    return FALSE;
}

void InstallPreTranslateFilter()
{
    static std::once_flag once;
    std::call_once(once, [] { window::SetMessageFilter(&FilterEveryModule); });
}

} // namespace platform::framework
