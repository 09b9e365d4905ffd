#pragma once

// The C++ source of a module's resource table (ResourceTable.h), made from
// its checked manifest.

#include "platform/resources/compiler/Manifest.h"

#include <string>

namespace platform::resources::compiler {

enum class ModuleKind {
    // A library: its table is found through its own module state.
    Library,
    // The program: threads without a module state fall back to its table.
    Program,
};

std::string WriteTable(const Manifest& manifest, const std::string& module, ModuleKind kind, const std::string& source);

} // namespace platform::resources::compiler
