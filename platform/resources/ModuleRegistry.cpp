/*
 * Keeps every registered module state in one process-wide list whose index gives the module's
 * HINSTANCE value, plus a per-thread pointer to the state that lookups use. RegisterModule appends
 * under the lock, ReleaseModule only clears a state's table, and ModuleStateOf maps a handle back
 * to its state by index. CurrentModuleState prefers the thread's own state, then the main module,
 * then the newest registration.
 */
#include "platform/resources/ModuleRegistry.h"

#include "platform/base/Lock.h"
#include "platform/resources/internal/DialogResources.h"

#include <vector>

namespace platform::resources {

namespace {

struct Modules {
    platform::Lock lock;
    // Never shrinks: module states live as long as the process, so a state
    // pointer held by a worker stays valid even after its library unloads.
    std::vector<ModuleState*> states GUARDED_BY(lock);
    ModuleState* main GUARDED_BY(lock) = nullptr;
};

Modules& AllModules()
{
    // Allocated and never freed, so it stays usable during static destruction and while libraries
    // unload.
    static auto* modules = new Modules();
    return *modules;
}

thread_local ModuleState* t_current = nullptr;

// Module handles are numbered apart from the GDI and kernel tables.
constexpr std::uint32_t kFirstModule = 0x30000;

} // namespace

ModuleState* RegisterModule(const ResourceTable* table, bool main)
{
    InstallDialogTemplateSource();
    Modules& modules = AllModules();
    platform::LockGuard guard(modules.lock);
    // Registering the same table again returns its existing state rather than a second handle.
    for (ModuleState* state : modules.states) {
        if (state->table == table)
            return state;
    }
    auto* state = new ModuleState();
    state->table = table;
    // The handle value is the base plus the state's index: the first module gets 0x30000 and the
    // third 0x30002. The vector never shrinks, so the index stays valid.
    state->instance = HandleFromValue<HINSTANCE>(kFirstModule + static_cast<std::uint32_t>(modules.states.size()));
    modules.states.push_back(state);
    if (main)
        modules.main = state;
    return state;
}

void ReleaseModule(ModuleState* state)
{
    Modules& modules = AllModules();
    platform::LockGuard guard(modules.lock);
    // The state keeps its slot, so its handle still resolves; only its table is dropped.
    state->table = nullptr;
}

ModuleState* CurrentModuleState()
{
    if (t_current)
        return t_current;
    Modules& modules = AllModules();
    platform::LockGuard guard(modules.lock);
    if (modules.main)
        return modules.main;
    // With no main module registered, the most recently registered one is used.
    return modules.states.empty() ? nullptr : modules.states.back();
}

ModuleState* ModuleStateOf(HINSTANCE instance)
{
    if (!instance) {
        Modules& modules = AllModules();
        platform::LockGuard guard(modules.lock);
        return modules.main;
    }
    std::uint32_t value = HandleValue(instance);
    Modules& modules = AllModules();
    platform::LockGuard guard(modules.lock);
    // Example: value 0x30001 with two states gives index 1. 0x30002 would be past the end and
    // gives null, as does any value below the base.
    if (value < kFirstModule || value - kFirstModule >= modules.states.size())
        return nullptr;
    return modules.states[value - kFirstModule];
}

ModuleStateScope::ModuleStateScope(ModuleState* state)
    : m_previous(t_current)
{
    // A null state keeps the current one, which was still saved, so the destructor restores the
    // same value.
    if (state)
        t_current = state;
}

ModuleStateScope::~ModuleStateScope()
{
    t_current = m_previous;
}

void InheritModuleState(ModuleState* state)
{
    // Unlike ModuleStateScope, this is not undone, and a null argument clears the thread's state.
    t_current = state;
}

} // namespace platform::resources
