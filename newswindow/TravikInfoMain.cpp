// TravikInfo.exe: the information window's program.

#include "newswindow/TravikInfoApp.h"

int main()
{
    // The application lives for the whole process.
    static auto* app = new CTravikInfoApp;
    (void)app;
    return AfxWinMain();
}
