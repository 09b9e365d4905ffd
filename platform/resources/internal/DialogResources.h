#pragma once

// Dialog templates from the modules' resource tables. The window system asks
// for a template by module handle and id; a null handle means the current
// module state, so a dialog created by id inside an export finds its own
// module's template even when another module has one of the same id.
//
// Thread-safe. A template, once found, lives as long as the process.

namespace platform::resources {

// Makes the resource tables the window system's template source. Every
// module registration calls it; calling it again changes nothing.
void InstallDialogTemplateSource();

} // namespace platform::resources
