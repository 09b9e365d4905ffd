#pragma once

// The command ids of the tool panel's two context menus (the item menu and
// the list menu), built at run time.

#include "platform/base/WinTypes.h"

// Command ids of the context menus.
constexpr UINT ID_TOOL_RENAME = 32771;
constexpr UINT ID_TOOL_DELETE = 32772;
constexpr UINT ID_TOOL_BATCH_DELETE = 32773;
constexpr UINT ID_TOOL_DELETE_PACKAGE = 32774;
constexpr UINT ID_TOOL_UNINSTALL = 32775;
constexpr UINT ID_TOOL_DETAILS = 32776;
constexpr UINT ID_TOOL_SHARE = 32777;
constexpr UINT ID_TOOL_SHORTCUT = 32778;
constexpr UINT ID_LIST_ADD_TOOL = 32779;
constexpr UINT ID_LIST_BATCH_DELETE = 32780;
