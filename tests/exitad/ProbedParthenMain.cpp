// Parthen.exe as the process tests start it: the same program, with the
// probe of ParthenProbe.h on its user-interface thread when
// TRAVIK_PARTHEN_PROBE names a folder.

#include "exitad/ParthenApp.h"
#include "tests/exitad/ParthenProbe.h"

#include <cstdlib>

int main()
{
    static auto* app = new CParthenApp;
    (void)app;
    if (const char* folder = std::getenv("TRAVIK_PARTHEN_PROBE"); folder && *folder)
        StartParthenProbe(folder);
    return AfxWinMain();
}
