#include "webpanel/WendlowLibrary.h"

#include "net/helpers/AppFolder.h"
#include "platform/window/core/Messaging.h"

WendlowLibrary& Wendlow()
{
    static auto* library = [] {
        auto* made = new WendlowLibrary();
        made->moduleFolder = GetAppFolder();
        return made;
    }();
    return *library;
}

void NotifyHost(WPARAM code, LPARAM value)
{
    const HostNotification& host = Wendlow().host;
    ::PostMessage(host.window, host.message, code, value);
}
