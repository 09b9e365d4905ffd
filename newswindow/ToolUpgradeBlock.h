#pragma once

// The block TravikInfo hands to the outside tool updater Tolvane through a
// named mapping: fixed layout, 105,252 bytes, texts 0-terminated in the
// system code page, integers little-endian. The layout is the interface with
// Tolvane and is checked here at compile time.

#include <cstddef>
#include <cstdint>

constexpr size_t kToolUpgradeBlockSize = 105'252;
constexpr size_t kUpdateListSize = 102'400;

struct ToolUpgradeSharedBlock {
    std::int32_t upgradeMode;          // 1 to 4 as the service gave it, 0 otherwise
    std::uint32_t mainWindow;          // TravikInfo's main dialog
    char moduleBaseUrl[260];           // "ModuleFileDownBaseURL"
    char programFileName[260];         // TravikInfo's file name without folder
    char extraText[260];
    char upgradeLogUrl[260];           // "UpgradeLogURL"
    char upgraderExitEvent[256];
    char toolExitEvent[256];
    char updateList[kUpdateListSize];  // "folder+name|packed|..." without the trailing "|"
    char toolKey[256];
    char requestKey[256];
    char serviceUrl[260];
    char moduleListFileName[260];
    char updaterFileName[260];
};

static_assert(sizeof(ToolUpgradeSharedBlock) == kToolUpgradeBlockSize);
static_assert(offsetof(ToolUpgradeSharedBlock, moduleBaseUrl) == 8);
static_assert(offsetof(ToolUpgradeSharedBlock, programFileName) == 268);
static_assert(offsetof(ToolUpgradeSharedBlock, extraText) == 528);
static_assert(offsetof(ToolUpgradeSharedBlock, upgradeLogUrl) == 788);
static_assert(offsetof(ToolUpgradeSharedBlock, upgraderExitEvent) == 1048);
static_assert(offsetof(ToolUpgradeSharedBlock, toolExitEvent) == 1304);
static_assert(offsetof(ToolUpgradeSharedBlock, updateList) == 1560);
static_assert(offsetof(ToolUpgradeSharedBlock, toolKey) == 103'960);
static_assert(offsetof(ToolUpgradeSharedBlock, requestKey) == 104'216);
static_assert(offsetof(ToolUpgradeSharedBlock, serviceUrl) == 104'472);
static_assert(offsetof(ToolUpgradeSharedBlock, moduleListFileName) == 104'732);
static_assert(offsetof(ToolUpgradeSharedBlock, updaterFileName) == 104'992);

constexpr char kToolUpgradeMappingPrefix[] = "__2DFASDF11!!_FILEMAPING_NAME_";
constexpr char kUpgraderExitEventPrefix[] = "__258@@*DD55__NOTE_TO_TOOLUPGRADE_EXIT_";
constexpr char kToolExitEventPrefix[] = "__5@55DF158__NOTE_TO_TOOL_EXIT_";
constexpr char kCheckModeFlag[] = "@_RunForCheckUpdating_@";
