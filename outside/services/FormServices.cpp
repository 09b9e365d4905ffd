#include "outside/services/BoxFormServices.h"
#include "outside/services/ServiceContext.h"
#include "toolpanel/StatisticsSettings.h"

namespace outside {

// Settings: StatisticsKeyPart (the system's statistics key part by
// default), UserListKeyPart (no default: the user-list services stay off
// until it is set), StatisticsCode (the statistics services' answer, 100).
void InstallFormServices(ServiceContext& context)
{
    FormServiceKeys keys;
    keys.statistics = context.settings.Get("StatisticsKeyPart", CurrentStatisticsSettings().keyPart.str());
    keys.userList = context.settings.Get("UserListKeyPart");
    auto services = std::make_shared<BoxFormServices>(keys, FormServicePaths {}, &context.journal);
    services->SetStatisticsCode(context.settings.Get("StatisticsCode", "100"));
    services->Install(context.server);
    context.keep.push_back(services);
}

} // namespace outside
