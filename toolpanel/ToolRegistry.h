#pragma once

// The registry values that archive tools' installers leave behind, read for
// the tool catalogue.

#include "platform/base/CString.h"

namespace toolpanel {

class ToolCatalogue;

// The string value named by a location text
// "HKEY_<root>\<key path>&<value name>|". A root name the registry does not
// know reads under HKEY_LOCAL_MACHINE, where installers record themselves.
// Empty when the location does not parse or the value cannot be read.
CString ReadToolRegistryValue(const CString& spec);

// Makes the catalogue read its registry specs from the system's registry;
// the library does this for the catalogue it creates.
void ConnectToSystemRegistry(ToolCatalogue& catalogue);

} // namespace toolpanel
