/*
 * Each function registers its name on the first call and keeps the number in a function-local
 * static. That static is initialised once even across threads, and later calls return it.
 */
#include "skin/controls/SkinMessages.h"

#include "platform/window/core/Messaging.h"

UINT CancelCheckedRadioMessage()
{
    static const UINT message = RegisterWindowMessage("CancelCheckedRadio");
    return message;
}

UINT SkinFlashButtonMessage()
{
    static const UINT message = RegisterWindowMessage("*_RegisterWindowMessageSkinFlashButton_*");
    return message;
}

UINT SkinFlashToParentMessage()
{
    static const UINT message = RegisterWindowMessage("*_RegisterWindowMessageSendToParentWndFromSkinFlashButton_*");
    return message;
}
