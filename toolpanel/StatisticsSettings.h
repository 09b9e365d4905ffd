#pragma once

// The statistics service's built-in settings. Each has a built-in value
// that an environment variable of the same role replaces when it is set and
// not empty: TRAVIK_STATISTICS_KEY_PART, TRAVIK_STATISTICS_HOST. The key
// part must match the service's; it is never logged.

#include "platform/base/CString.h"

// 22 printable ASCII characters.
constexpr char kBuiltInStatisticsKeyPart[] = "TravikToolStat2014Key!";
// Host (and optional ":port") of the daily statistics.
constexpr char kBuiltInStatisticsHost[] = "127.0.0.1";
constexpr char kDailyStatPath[] = "/Interfaces/OneDayStat.aspx";

struct StatisticsSettings {
    CString keyPart;
    CString dailyStatHost;
};

// The settings in force for this process, read once. Thread-safe.
const StatisticsSettings& CurrentStatisticsSettings();
