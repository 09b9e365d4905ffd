// The display is chosen at a program's start: the presenter when DISPLAY
// is set, headless when the setting says so or there is no DISPLAY.

#include "tests/support/x11/XClient.h"
#include "tests/support/x11/XServer.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

TEST(PresenterChoice, AProgramShowsItsWindowsOnTheXServerWhenDisplayIsSet)
{
    testsupport::XvfbServer server;
    testsupport::XClient client(server.Name());
    // The window manager's close ends the program, once its window is there.
    bool closed = false;
    // The hook runs while the program is awaited; `closed` makes sure the close request goes out
    // once, after the window shows.
    testsupport::XProgramRun run = testsupport::RunXProgram(server.Name(), { CHOICE_PROGRAM },
        { .whileWaiting = [&] {
             if (xcb_window_t shown = closed ? 0 : client.TopLevelTitled("choice")) {
                 client.AskToClose(shown);
                 closed = true;
             }
         },
            .environment = { "TRAVIK_DISPLAY", "TRAVIK_DEBUG=1" } });
    EXPECT_TRUE(closed);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.errors.find("display: the X11 presenter on \"" + server.Name() + "\""), std::string::npos) << run.errors;
}

TEST(PresenterChoice, HeadlessWhenTheSettingSaysSoOrNothingCanBeShown)
{
    testsupport::XvfbServer server;
    testsupport::XClient client(server.Name());
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        const char* said;
    };
    // The last case points DISPLAY at a display number with no server: the program still exits 0,
    // after reporting that it cannot connect.
    const Case cases[] = {
        { "setting", { "TRAVIK_DISPLAY=headless" }, "display: headless, as TRAVIK_DISPLAY asks" },
        { "no DISPLAY", { "DISPLAY", "TRAVIK_DISPLAY" }, "display: headless, DISPLAY is not set" },
        { "no server there", { "DISPLAY=:99999", "TRAVIK_DISPLAY" }, "x11: display \":99999\": cannot connect" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> environment = c.environment;
        environment.push_back("TRAVIK_DEBUG=1");
        testsupport::XProgramRun run
            = testsupport::RunXProgram(server.Name(), { CHOICE_PROGRAM, "--leave" }, { .environment = environment });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        // Headless windows never reach the Xvfb server.
        EXPECT_EQ(client.TopLevelTitled("choice"), 0u);
    }
}
