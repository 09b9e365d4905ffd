/*
 * Reads installer registry values from location texts and hands that reader to the catalogue.
 */
#include "toolpanel/ToolRegistry.h"

#include "net/helpers/RegistryValue.h"
#include "platform/files/Registry.h"
#include "toolpanel/ToolCatalogue.h"

namespace toolpanel {

CString ReadToolRegistryValue(const CString& spec)
{
    HKEY root = HKEY_LOCAL_MACHINE;
    CString keyPath;
    CString valueName;
    // A location that does not parse yields an empty string without touching the registry.
    if (!ParseRegistrySpec(spec, root, keyPath, valueName))
        return CString();
    return ReadRegistryString(root, keyPath, valueName);
}

void ConnectToSystemRegistry(ToolCatalogue& catalogue)
{
    catalogue.SetRegistryReader(&ReadToolRegistryValue);
}

} // namespace toolpanel
