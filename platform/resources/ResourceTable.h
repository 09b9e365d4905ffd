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

struct ResourceTable {
    const char* module;
    const ResourceEntry* entries;
    size_t entryCount;
    const StringEntry* strings;
    size_t stringCount;
};

struct ModuleState;

// Called once per module when it is loaded (the generated table does it).
// `main` marks the program's own table, which threads without a module
// state of their own fall back to.
ModuleState* RegisterModule(const ResourceTable* table, bool main);

} // namespace platform::resources
