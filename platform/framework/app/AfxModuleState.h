#pragma once

// The framework's side of the module states (see
// platform/resources/ModuleRegistry.h): each module's own state, the macro
// every export opens with, and the current module's handle.

#include "platform/base/WinTypes.h"
#include "platform/resources/ModuleRegistry.h"

// Defined by each module's generated resource table.
platform::resources::ModuleState* AfxGetStaticModuleState();

#define AFX_MANAGE_STATE(state) ::platform::resources::ModuleStateScope travikModuleStateScope_(state)

HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxGetInstanceHandle();
