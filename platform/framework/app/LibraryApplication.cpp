#include "platform/framework/app/LibraryApplication.h"

#include "platform/framework/app/CWinApp.h"

namespace platform::framework {

void StartLibraryApplication(platform::resources::ModuleState* module, LibraryApplicationMaker make)
{
    if (make == nullptr)
        return;
    platform::resources::ModuleStateScope scope(module);
    // The object registers itself with its module as it is made; the
    // module's entry is what the end step finds again.
    CWinApp* application = make();
    application->InitInstance();
}

void EndLibraryApplication(platform::resources::ModuleState* module)
{
    platform::resources::ModuleStateScope scope(module);
    CWinApp* application = AfxGetApp();
    if (application == nullptr)
        return;
    application->ExitInstance();
    delete application;
}

} // namespace platform::framework
