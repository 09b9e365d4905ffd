#include "exitad/CloseEvent.h"

#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/WindowMessages.h"

UINT WaitForCloseThread(LPVOID window)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, kParthenCloseEventName);
    if (event != nullptr) {
        WaitForSingleObject(event, INFINITE);
        CloseHandle(event);
    }
    // Only the handle is kept: the dialog object may be gone, the handle
    // then names no window and the post fails harmlessly.
    PostMessage(static_cast<HWND>(window), WM_CLOSE, 0, 0);
    return 1;
}
