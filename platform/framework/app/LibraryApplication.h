#pragma once

// A library's application object lives exactly as long as the library is
// loaded. The library names its application class once, at namespace scope
// of a source file of the shared library itself (not of a static library it
// links, whose object files are only pulled in when something refers to
// them):
//
//   TRAVIK_LIBRARY_APPLICATION(CBrannockApp)
//
// Loading the library then makes the object and runs its InitInstance, in
// the library's own module state, before the loader returns (so before any
// export can run); unloading it runs ExitInstance, in the same state, and
// deletes the object before the library's code goes away, and only then
// are its resources taken out of the lookups. The module's generated
// resource table drives both steps, so a library needs a resource table to
// have an application. InitInstance's result cannot refuse the load; a
// library that cannot start must make its exports fail.
//
// Programs do not use this: AfxWinMain runs theirs.

#include "platform/resources/ModuleRegistry.h"

class CWinApp;

#define TRAVIK_LIBRARY_APPLICATION(Application) \
    CWinApp* TravikMakeLibraryApplication()     \
    {                                           \
        return new Application();               \
    }

namespace platform::framework {

using LibraryApplicationMaker = CWinApp* (*)();

// For the generated resource table, on the loading thread: makes the
// application with `make` (nothing for null) and runs its InitInstance in
// `module`'s state.
void StartLibraryApplication(platform::resources::ModuleState* module, LibraryApplicationMaker make);
// For the generated resource table, on the unloading thread: runs the
// module's application's ExitInstance in its state and deletes it; nothing
// when the module has none.
void EndLibraryApplication(platform::resources::ModuleState* module);

} // namespace platform::framework
