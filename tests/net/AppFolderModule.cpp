// A library carrying the system helpers, as every deliverable does: it
// reports the module folder that its own copy finds.

#include "net/helpers/AppFolder.h"

#include <cstdio>

extern "C" __attribute__((visibility("default"))) void AppFolderOfModule(char* folder, int size)
{
    std::snprintf(folder, static_cast<size_t>(size), "%s", GetAppFolder().GetString());
}
