// Travik.exe: the box's host program.

#include "outside/travik/TravikApp.h"

int main()
{
    // The application lives for the whole process.
    static auto* app = new CTravikApp;
    (void)app;
    return AfxWinMain();
}
