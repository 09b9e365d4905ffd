// Updater.exe: the module updater's program.

#include "updater/UpdaterApp.h"

namespace {

CUpdaterApp& TheApp()
{
    // The application lives for the whole process: workers that still wait
    // on the network when the window has closed never see it destroyed.
    static auto* app = new CUpdaterApp;
    return *app;
}

} // namespace

int main()
{
    TheApp();
    return AfxWinMain();
}
