// Parthen.exe: the exit advertisement's program.

#include "exitad/ParthenApp.h"

int main()
{
    // The application lives for the whole process.
    static auto* app = new CParthenApp;
    (void)app;
    return AfxWinMain();
}
