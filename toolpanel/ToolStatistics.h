#pragma once

// Usage statistics: per-day counters of tool runs and recommended downloads
// in the INI file "traviktools\ToolData.dat" of the module folder, the
// tool-use upload that reports and then discounts them, and the daily
// statistics sent at most once per calendar day.
//
// Thread-safe: counting and the discounting after an upload hold one
// process-wide statistics lock for their read-increment-write; the upload
// reads under it and sends without it, so a tool counted while an upload is
// on the wire keeps its count. Uploads block on the network.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "toolpanel/StatisticsSettings.h"

#include <vector>

constexpr char kToolRunSection[] = "ToolData1";
constexpr char kToolDownloadSection[] = "ToolData2";
constexpr char kToolShowSection[] = "ToolData3";
constexpr char kDailyStatSection[] = "ToolData4";

// moduleFolder + "traviktools\ToolData.dat".
CString StatisticsFilePath(const CString& moduleFolder);

// Adds 1 to the tool's counter of today ("id_Y-M-D"); the user's own
// programs (negative ids) are not counted.
void CountToolUse(int toolId, const char* section, const CString& file);

// The section's entries as "key_value" joined by "|", in file order; empty
// for an empty or missing section.
CString ReadToolDataSection(const CString& file, const char* section);

// Sends the counters to `url` with the statistics key part: as many as fit
// the form, oldest days first; the others wait for the next upload. TRUE
// when the exchange succeeded; when the service answered code "100", the
// sent counts are taken off the counters (keys that reach 0 go). The machine code and
// the partner name come from the module folder's outside files.
BOOL UploadToolUse(const CString& moduleFolder, const CString& url, const StatisticsSettings& settings);

// Sends the installed games and tool ids unless today's statistics were
// already accepted; TRUE (and today's date stored) only when the service
// answered code "100".
BOOL UploadDailyStat(const CString& moduleFolder, const CString& installedGames, const std::vector<int>& installedToolIds,
    const StatisticsSettings& settings);
