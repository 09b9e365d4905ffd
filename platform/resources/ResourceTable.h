#pragma once

// The shape of a module's compiled resource table. The resource compiler
// (compiler/ResourceCompiler.cpp) writes one per module from its manifest;
// nothing else builds these.

#include <cstddef>
#include <cstdint>

namespace platform::resources {

struct ResourceEntry {
    // Integer types and names are stored as "#<number>", string ones in
    // upper case, so that lookups ignore case as the platform's did.
    const char* type;
    const char* name;
    const unsigned char* data;
    size_t size;
};

struct StringEntry {
    std::uint32_t id;
    const char* text; // GBK, converted from the UTF-8 manifest at build time
};

// A dialog template as the compiler stores it: dialog units, GBK texts.
struct DialogItemEntry {
    const char* className;
    std::int32_t id;
    std::uint32_t style;
    std::uint32_t exStyle;
    std::int16_t x;
    std::int16_t y;
    std::int16_t cx;
    std::int16_t cy;
    const char* text;
};

struct DialogEntry {
    std::uint32_t id;
    std::uint32_t style;
    std::uint32_t exStyle;
    std::int16_t x;
    std::int16_t y;
    std::int16_t cx;
    std::int16_t cy;
    const char* caption;
    const char* fontFace;
    std::int32_t fontPointSize;
    const DialogItemEntry* items;
    size_t itemCount;
};

struct ResourceTable {
    const char* module;
    const ResourceEntry* entries;
    size_t entryCount;
    const StringEntry* strings;
    size_t stringCount;
    const DialogEntry* dialogs;
    size_t dialogCount;
};

struct ModuleState;

// Called once per module when it is loaded (the generated table does it).
// `main` marks the program's own table, which threads without a module
// state of their own fall back to.
ModuleState* RegisterModule(const ResourceTable* table, bool main);
// Called when a library is unloaded (the generated table does it): its
// table goes with its code, so lookups through the state find nothing from
// then on. The state itself stays, as workers may still hold it.
void ReleaseModule(ModuleState* state);

} // namespace platform::resources
