#pragma once

// The contract between the host program and Wendlow.dll: the library's
// eight exported functions (plain C functions with these names, found with
// GetProcAddress, all called on the host's user-interface thread) and the
// codes of the host notification.

#include "platform/base/WinTypes.h"
#include "platform/window/core/Messaging.h"

class CWindowMover;

namespace wendlow {

using ShowWendlowProc = BOOL (*)(HWND parent, HWND* panel);
using SetWendlowMsgProc = void (*)(HWND host, UINT message);
using SetWendlowWndPosProc = BOOL (*)(HWND host);
using DllPreTranslateMessageForWendlowProc = BOOL (*)(MSG* message);
using NavigateToolIntroductionWebProc = void (*)(int toolId, const char* gbkFormat, int unused);
using SwitchSkinPaintForWendlowProc = void (*)();
using GetMoveWndObjectProc = CWindowMover* (*)();
using DestroyWendlowProc = BOOL (*)();

} // namespace wendlow

// wParam of the host notification. 1-5 are posted; 6 is sent with the tool
// id in lParam and the host's result is the tool state the page gets.
enum WendlowNotifyCode : WPARAM {
    NotifyProjectLink = 1,
    NotifyOnlineLink = 2,
    NotifyCommendLink = 3,
    NotifyPanelClosed = 4,
    NotifyPindrelProjectLink = 5,
    NotifyGetToolState = 6,
};
