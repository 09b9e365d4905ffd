#pragma once

// Which framework windows exist and which module made each, and the
// pre-translation walk over them. Thread-safe.
//
// The walk goes from a message's target window up through its parents to
// its top-level window and gives the message to the PreTranslateMessage of
// every bound object on the way, each inside its own module's state; the
// first that returns TRUE consumes the message. The window system's modal
// loops and the application loop run the walk over every module's windows;
// a library's pre-translation export runs it over its own windows only, as
// two libraries in one process share control and resource ids.

#include "platform/base/WinTypes.h"
#include "platform/resources/ModuleRegistry.h"
#include "platform/window/core/Messaging.h"

#include <vector>

namespace platform::framework {

void RegisterFrameworkWindow(HWND window, resources::ModuleState* module);
void UnregisterFrameworkWindow(HWND window);

// The live framework windows made by `module`, in no particular order.
std::vector<HWND> FrameworkWindowsOf(const resources::ModuleState* module);

// TRUE when an object consumed the message. A null `module` walks over
// every module's windows.
BOOL PreTranslateThroughParents(MSG* message, const resources::ModuleState* module);

// Installs the walk as the window system's message filter (once).
void InstallPreTranslateFilter();

} // namespace platform::framework
