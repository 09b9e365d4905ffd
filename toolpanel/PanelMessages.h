#pragma once

// The tool panel's window messages: what its dialogs, its grid and the
// workers post or send to the panel window.

#include "platform/window/core/WindowMessages.h"

// The batch delete dialog filled the delete list.
constexpr UINT WM_TOOL_DELETE_SELECTED = WM_USER + 101;
// The tool update dialog filled the upgrade list.
constexpr UINT WM_TOOL_UPGRADE_SELECTED = WM_USER + 102;
// Sent by a tool's downloader: wParam 2, lParam a `DownloadNotify*`.
constexpr UINT WM_TOOL_DOWNLOAD_PROGRESS = WM_USER + 103;
// wParam the tool id.
constexpr UINT WM_TOOL_REMOVE_ITEM = WM_USER + 104;
// A link of the empty-list hint: wParam 1 add a local program, 2 the
// server's tools.
constexpr UINT WM_TOOL_HINT_LINK = WM_USER + 105;
// wParam the tool id.
constexpr UINT WM_TOOL_ADD_ITEM = WM_USER + 106;
// wParam 0-3, lParam the tool id.
constexpr UINT WM_TOOL_ITEM_STATE = WM_USER + 107;
// The grid's notification.
constexpr UINT WM_TOOL_GRID_NOTIFY = WM_USER + 108;
// Sent: wParam a pointer to a path text.
constexpr UINT WM_TOOL_ADD_LOCAL_PATH = WM_USER + 109;
// wParam the tool id, lParam a pointer to the new name.
constexpr UINT WM_TOOL_RENAME_ITEM = WM_USER + 110;
// wParam 1 shows the hint, anything else hides it.
constexpr UINT WM_TOOL_SHOW_HINT = WM_USER + 111;
// wParam 1 pauses the tool's item, 0 resumes it; lParam the tool id. A
// worker never writes into the grid itself.
constexpr UINT WM_TOOL_ITEM_PAUSED = WM_USER + 112;
// The host has had the oldest list text still kept for it (posted after
// each list notification, so it arrives after the host handled that one).
constexpr UINT WM_TOOL_LIST_TEXT_SEEN = WM_USER + 113;
