#pragma once

// File times between the platform's FILETIME (100 ns since 1601) and the
// timespec of stat and futimens. Internal to the files area.

#include "platform/base/WinTypes.h"

#include <ctime>

namespace platform {

FILETIME FileTimeFromTimespec(const timespec& time);
timespec TimespecFromFileTime(const FILETIME& time);

} // namespace platform
