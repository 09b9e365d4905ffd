#pragma once

// The contract between the host program and Brannock.dll: the library's
// seventeen exported functions (plain C functions with these names, found
// with GetProcAddress, all called on the host's user-interface thread), the
// codes of the host notification and what their lParam carries.
//
// Texts are GBK, NUL-terminated; Brannock copies what it keeps.

#include "platform/base/WinTypes.h"
#include "platform/window/core/Messaging.h"

namespace brannock {

// The panel's window handle as an integer, or 0.
using ShowBrannockWndProc = int (*)(HWND parent);
using SetBrannockWndPosProc = BOOL (*)(HWND parent, int bottomReserve);
using DestroyBrannockWndProc = BOOL (*)();
using ReLoadBrannockItemsProc = BOOL (*)();
using LoadAllBrannockItemsAndDoOtherProc = BOOL (*)();
// Tool ids above 65535 cannot be passed: only the low 16 bits are kept.
using DownloadSpecifiedToolProc = void (*)(int toolId, int installMode);
using DownloadAndRunSpecifiedToolProc = void (*)(int toolId, int installMode);
using CheckCommonToolsIsRunningProc = BOOL (*)(int toolId);
using SetBrannockToMainWndAndMsgProc = void (*)(HWND host, UINT message);
using DomodalToolUpgradeDlgProc = void (*)();
using DownloadToolIDProc = void (*)();
using UploadToolIDProc = void (*)();
using GetUserInstallGamesFromPindrelProc = void (*)(const char* installedGames);
using GetCurrentUserInfoForBrannockProc = void (*)(const char* userFileName, const char* password, int unused);
using GetToolStateForWendlowProc = int (*)(int toolId);
using SwitchSkinPaintForBrannockProc = void (*)();
using DllPreTranslateMessageForBrannockProc = BOOL (*)(MSG* message);

} // namespace brannock

// wParam of the host notification. All are posted except
// NotifyUpgradeList, which is sent: the host handles it before Brannock
// goes on.
enum BrannockNotifyCode : WPARAM {
    // lParam: the tool id whose details the user asked for.
    NotifyShowToolDetails = 0,
    // lParam 0: the user asked for the server's tools.
    NotifyOpenServerTools = 1,
    // lParam: const char* to "<id>:<GameId>|" of every tool of the
    // catalogue; valid until the host has handled this notification.
    NotifyUserTools = 2,
    // lParam: const char* to the count, "\n", then "name\rdate" of every
    // pending upgrade joined by "\n"; valid only during the send.
    NotifyUpgradeList = 3,
    // lParam: the number of upgrades still pending.
    NotifyPendingUpgradeCount = 4,
    // lParam 0: a tool was started and the box should minimise.
    NotifyMinimizeHost = 5,
    // lParam: the window of a Brannock dialog that just opened.
    NotifyDialogOpened = 7,
};
