#pragma once

// The box's modules that the updater keeps up to date, in the order they are
// checked and scheduled. Each row names the module's base name (its key in
// the version list and its file name on the server without the ending), its
// ending, and the window message that carries the progress of its download.
// The host's program is published as "Start" but lives here as "Travik.exe".

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <cstddef>
#include <optional>

struct ModuleRow {
    const char* baseName;
    const char* ending;
    UINT progressMessage;
};

inline constexpr std::array<ModuleRow, 17> kModuleTable { {
    { "Setting", ".dll", 0x468 },
    { "Hovrel", ".dll", 0x466 },
    { "Tamlor", ".dll", 0x46B },
    { "Sqelth", ".exe", 0x467 },
    { "Corvale", ".dll", 0x469 },
    { "Ruvivoduvi", ".dll", 0x46A },
    { "Pindrel", ".dll", 0x46C },
    { "Skarrow", ".dll", 0x46D },
    { "Loading", ".dll", 0x46E },
    { "Start", ".exe", 0x471 },
    { "Wendlow", ".dll", 0x472 },
    { "Glimmick", ".dll", 0x473 },
    { "Lantrel", ".exe", 0x475 },
    { "drell", ".exe", 0x477 },
    { "TravikInfo", ".exe", 0x479 },
    { "Sallowby", ".dll", 0x47A },
    { "Varnholt", ".dll", 0x478 },
} };

// The messages 0x466 to 0x47A without 0x46F each have a progress counter.
constexpr UINT kFirstProgressMessage = 0x466;
constexpr UINT kLastProgressMessage = 0x47A;
constexpr UINT kUnusedProgressMessage = 0x46F;
constexpr std::size_t kProgressSlots = 20;

// The counter of a progress message; nothing for a message that has none.
std::optional<std::size_t> ProgressSlot(UINT message);

// The file name in the module folder ("Travik.exe" for "Start").
CString LocalModuleName(const ModuleRow& row);
// The file name in the update folder: base name and ending.
CString RemoteModuleName(const ModuleRow& row);
