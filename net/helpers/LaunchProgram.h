#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Starts a program with `parameters`, in the program's own folder. Packages
// named ".dat" or ".download" start directly; a ".dat" that does not is
// copied beside itself with the ".exe" ending, and everything else goes
// through the shell's default verb. `process` receives the process handle
// (null when the shell gives none), which the caller closes.
BOOL LaunchProgram(const CString& path, HANDLE& process, const CString& parameters);
