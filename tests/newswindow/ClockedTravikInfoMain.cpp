// TravikInfo.exe as the tests start it: the same program on a virtual clock
// that stands at TRAVIK_TEST_CLOCK (Unix seconds), so that the daily gate
// sees the day a test chooses.

#include "newswindow/TravikInfoApp.h"
#include "platform/base/Clock.h"

#include <cstdlib>
#include <string>

int main()
{
    const char* now = std::getenv("TRAVIK_TEST_CLOCK");
    static auto* clock = new platform::VirtualClock(now ? std::stoll(now) : 1'393'927'200);
    platform::SetClockForTesting(clock);
    static auto* app = new CTravikInfoApp;
    (void)app;
    return AfxWinMain();
}
