#pragma once

// The rule of the programs' built-in settings: an environment variable
// replaces a built-in value when it is set and not empty. Thread-safe as
// long as nothing changes the environment meanwhile.

#include "platform/base/CString.h"

CString SettingFromEnvironment(const char* name, const char* builtIn);
