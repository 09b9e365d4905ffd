/*
 * Serves dialog templates to the window system from the compiled resource tables of modules.
 * TemplateOf picks a module state (from the handle, or the current one for a null handle), scans
 * its table's dialog entries for the id, and builds a DialogTemplate from the matching entry the
 * first time it is asked for. Built templates are kept in a process-wide map keyed by the entry's
 * address, under a lock, and are never freed, so a returned pointer stays valid for every later
 * caller. InstallDialogTemplateSource hands TemplateOf to the window system.
 */
#include "platform/resources/internal/DialogResources.h"

#include "platform/base/Lock.h"
#include "platform/resources/ModuleRegistry.h"
#include "platform/window/dialogs/DialogTemplate.h"

#include <map>
#include <memory>

namespace platform::resources {

namespace {

using platform::window::DialogItemTemplate;
using platform::window::DialogTemplate;

// The window system keeps pointers to the templates it is given, so each
// compiled entry is turned into a template once and kept.
struct TemplateCache {
    platform::Lock lock;
    std::map<const DialogEntry*, std::unique_ptr<DialogTemplate>> templates GUARDED_BY(lock);
};

// Allocated once and never deleted, so the cache and its templates outlive static destruction; the
// function-local static makes the first use thread-safe.
TemplateCache& Cache()
{
    static auto* cache = new TemplateCache();
    return *cache;
}

// Copies the header fields, then each of the entry's itemCount items in order, into a new
// template.
std::unique_ptr<DialogTemplate> MakeTemplate(const DialogEntry& entry)
{
    auto made = std::make_unique<DialogTemplate>();
    made->style = entry.style;
    made->exStyle = entry.exStyle;
    made->x = entry.x;
    made->y = entry.y;
    made->cx = entry.cx;
    made->cy = entry.cy;
    made->caption = entry.caption;
    made->fontFace = entry.fontFace;
    made->fontPointSize = entry.fontPointSize;
    for (size_t i = 0; i < entry.itemCount; ++i) {
        const DialogItemEntry& item = entry.items[i];
        made->items.push_back(
            DialogItemTemplate { item.className, item.id, item.style, item.exStyle, item.x, item.y, item.cx, item.cy, item.text });
    }
    return made;
}

const DialogTemplate* TemplateOf(HINSTANCE module, UINT id)
{
    ModuleState* state = module ? ModuleStateOf(module) : CurrentModuleState();
    if (!state || !state->table)
        return nullptr;
    const ResourceTable& table = *state->table;
    for (size_t i = 0; i < table.dialogCount; ++i) {
        const DialogEntry& entry = table.dialogs[i];
        // Only the low 16 bits of the requested id are compared, so an id of 0x10065 finds the
        // entry with id 0x65.
        if (entry.id != (id & 0xFFFF))
            continue;
        TemplateCache& cache = Cache();
        platform::LockGuard guard(cache.lock);
        // operator[] inserts an empty pointer for a new entry, and the next line fills it; the
        // lock is held across both steps so two threads cannot build the same entry twice.
        std::unique_ptr<DialogTemplate>& cached = cache.templates[&entry];
        if (!cached)
            cached = MakeTemplate(entry);
        return cached.get();
    }
    return nullptr;
}

} // namespace

void InstallDialogTemplateSource()
{
    platform::window::SetDialogTemplateSource(TemplateOf);
}

} // namespace platform::resources
