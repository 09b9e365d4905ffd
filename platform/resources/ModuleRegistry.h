#pragma once

// Which module's resources a lookup finds. Every module (each deliverable,
// each program) has a state holding its resource table; each export of a
// library enters its own state for the duration of the call
// (AFX_MANAGE_STATE) and restores the caller's on return. The current
// state is per thread; a thread that never entered one (a worker) uses the
// state handed to it by `InheritModuleState`, else the program's own.
//
// Thread-safe.

#include "platform/base/WinTypes.h"
#include "platform/resources/ResourceTable.h"

namespace platform::resources {

struct ModuleState {
    HINSTANCE instance = nullptr;
    const ResourceTable* table = nullptr;
};

// The state lookups use on this thread now; null only when no module has
// a table.
ModuleState* CurrentModuleState();
// The state behind a module handle; null for an unknown handle. A null
// handle means the program's own module.
ModuleState* ModuleStateOf(HINSTANCE instance);

// Enters `state` for the life of the object (null changes nothing).
class ModuleStateScope {
public:
    explicit ModuleStateScope(ModuleState* state);
    ~ModuleStateScope();
    ModuleStateScope(const ModuleStateScope&) = delete;
    ModuleStateScope& operator=(const ModuleStateScope&) = delete;

private:
    ModuleState* m_previous;
};

// For thread starters: call on the new thread with the starter's
// CurrentModuleState(), so workers find their module's resources.
void InheritModuleState(ModuleState* state);

} // namespace platform::resources
