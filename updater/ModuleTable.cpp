/*
 * Maps progress messages to counter slots and table rows to their local and remote file names.
 */
#include "updater/ModuleTable.h"

#include <cstring>

std::optional<std::size_t> ProgressSlot(UINT message)
{
    if (message < kFirstProgressMessage || message > kLastProgressMessage || message == kUnusedProgressMessage)
        return std::nullopt;
    const std::size_t offset = message - kFirstProgressMessage;
    // Slots skip the unused message: 0x466 gives 0, 0x46E gives 8, 0x470 gives 9 and 0x47A gives
    // 19, filling the 20 slots.
    return message > kUnusedProgressMessage ? offset - 1 : offset;
}

CString LocalModuleName(const ModuleRow& row)
{
    // Only "Start" is renamed locally; every other row keeps its remote name.
    if (std::strcmp(row.baseName, "Start") == 0)
        return CString("Travik.exe");
    return RemoteModuleName(row);
}

CString RemoteModuleName(const ModuleRow& row)
{
    return CString(row.baseName) + row.ending;
}
