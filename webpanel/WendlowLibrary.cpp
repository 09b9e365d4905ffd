/*
 * Gives out one library state object, made on first use and never freed, and posts host
 * notifications.
 */
#include "webpanel/WendlowLibrary.h"

#include "platform/window/core/Messaging.h"

WendlowLibrary& Wendlow()
{
    static auto* library = new WendlowLibrary();
    return *library;
}

void NotifyHost(WPARAM code, LPARAM value)
{
    const HostNotification& host = Wendlow().host;
    ::PostMessage(host.window, host.message, code, value);
}
