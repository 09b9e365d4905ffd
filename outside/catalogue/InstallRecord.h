#pragma once

// Where the demo catalogue's installers record an install folder, as
// installers do: a registry string value named by a registry spec
// ("HKEY_LOCAL_MACHINE\<key>&<value>|", the form the catalogue entries
// name it by), which the uninstaller removes again.

#include "platform/base/CString.h"

// Writes the folder; false when the registry value path does not parse or
// the value cannot be written.
bool RecordInstallFolder(const CString& spec, const CString& folder);
// Removes the value; true when it is gone (or never was).
bool ForgetInstallFolder(const CString& spec);
