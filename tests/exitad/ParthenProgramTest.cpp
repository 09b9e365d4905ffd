// Parthen.exe tested as the box runs it: started with no arguments in its
// module folder against the services program, closed by its named event
// from this process, by its error page's timer, by popups (which reach the
// default browser's stand-in only when they are web addresses) and by its
// own close commands, while Esc, Space and Enter leave it open. On an X
// display its window is a real X window that a user's click closes.

#include "tests/exitad/ParthenProgram.h"

#include "platform/files/PathMapping.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/automation/RemoteAutomation.h"
#include "platform/window/core/WindowMessages.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/core/WindowStyles.h"
#include "tests/support/process/Waiting.h"
#include "tests/support/services/ServicesProcess.h"
#include "tests/support/x11/ScreenMatch.h"
#include "tests/support/x11/XClient.h"
#include "tests/support/x11/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using testsupport::ParthenProgram;
using testsupport::ServicesProcess;
using testsupport::TempFolder;

namespace {

// Path of the advertisement page on the services.
constexpr char kAdPath[] = "/Pages/Ads/ExitOpenWindowUrl.aspx";

// A data folder whose advertisement page is `page` (null: the box's own).
class AdServices {
public:
    // Copies the exit-ad data folder, optionally replaces the advertisement page and services.ini,
    // and starts a services process over that copy with its own journal folder. The services run
    // as long as this object lives.
    explicit AdServices(const char* page = nullptr, const std::string& servicesIni = {})
    {
        fs::copy(TRAVIK_EXITAD_DATA, m_data.Native(), fs::copy_options::recursive);
        if (page != nullptr)
            m_data.WriteFile(std::string("Pages/Ads/ExitOpenWindowUrl.aspx"), page);
        if (!servicesIni.empty())
            m_data.WriteFile("services.ini", servicesIni);
        m_services = std::make_unique<ServicesProcess>(m_data.Native(), m_journal.Native());
    }
    // host:port form that ParthenProgram::SetServiceHost expects.
    std::string Host() const { return "127.0.0.1:" + std::to_string(m_services->Port()); }
    std::string Url(const std::string& path) const { return m_services->Url(path); }

private:
    TempFolder m_data;
    TempFolder m_journal;
    std::unique_ptr<ServicesProcess> m_services;
};

// The address of the program's built-in error page: the res scheme, the module folder's system
// path, which ends in a separator, then the resource name.
std::string ErrorPageUrl(const ParthenProgram& program)
{
    return "res://" + platform::SystemPath(program.Module()).str() + "Parthen.EXE/ErrorHtml";
}

// Waits for the process and expects a normal exit with code 0.
void ExpectEnds(ParthenProgram::Run& run)
{
    EXPECT_EQ(run.Process().WaitFor(), std::optional<int>(0));
}

TEST(ParthenProgram, ShowsTheAdvertisementInAToolWindowAndClosesOnItsEventFromOutside)
{
    AdServices services;
    ParthenProgram program;
    program.SetServiceHost(services.Host());
    auto run = program.Start();
    const auto window = run->WaitForPage(services.Url(kAdPath));
    ASSERT_TRUE(window);

    EXPECT_TRUE(window->visible);
    EXPECT_TRUE(window->foreground);
    EXPECT_EQ(window->width, 1010);
    EXPECT_EQ(window->height, 600);
    // Centred on the screen; on a 1920-wide screen, for example, x is (1920 - 1010) / 2 = 455.
    EXPECT_EQ(window->x, (GetSystemMetrics(SM_CXSCREEN) - 1010) / 2);
    EXPECT_EQ(window->y, (GetSystemMetrics(SM_CYSCREEN) - 600) / 2);
    // No task-bar button.
    EXPECT_NE(window->exStyle & WS_EX_TOOLWINDOW, 0u);
    EXPECT_EQ(window->exStyle & WS_EX_APPWINDOW, 0u);
    EXPECT_EQ(std::vector<int>(window->browser, window->browser + 5), (std::vector<int> { 2, 30, 1006, 568, 1 }));
    EXPECT_EQ(std::vector<int>(window->close, window->close + 5), (std::vector<int> { 977, 0, 33, 21, 1 }));

    const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
    const fs::path shot = (keep ? fs::path(keep) : fs::path(program.Folder().Native())) / "exit_advertisement.png";
    EXPECT_EQ(run->Ask("shot " + shot.string()), "ok");
    // More than 5000 bytes shows the PNG holds a real picture and not a near-empty image.
    EXPECT_GT(fs::file_size(shot), 5000u);

    program.SetCloseEvent();
    ExpectEnds(*run);
    // Closing through the event opens nothing in the default browser.
    EXPECT_TRUE(program.Opened().empty());
}

TEST(ParthenProgram, OnAnXDisplayTheWindowIsARealXWindowWhoseCloseButtonAClickThereCloses)
{
    testsupport::XvfbServer server;
    testsupport::XClient x(server.Name());
    // The mask keeps the low 24 bits of the colour as the root window's background.
    x.SetRootBackground(platform::window::automation::kScreenBackground & 0xFFFFFF);
    AdServices services;
    ParthenProgram program;
    program.SetServiceHost(services.Host());
    program.ShowOn(server.Name());
    auto run = program.Start();
    const auto window = run->WaitForPage(services.Url(kAdPath));
    ASSERT_TRUE(window);

    platform::window::automation::remote::Session session(program.KernelObjects());
    // Waits until the X server shows a top-level window for this process id, asked through a
    // remote automation session on the program's kernel objects; problem stays empty when one was
    // found.
    const testsupport::XShownWindow shown
        = testsupport::WaitUntilXShowsProgramWindow(x, server.Name(), session, run->Process().Id(), program.Folder().Native());
    ASSERT_EQ(shown.problem, "");
    EXPECT_EQ(shown.facts.rect.left, window->x);
    EXPECT_EQ(shown.facts.rect.right - shown.facts.rect.left, 1010);
    std::vector<std::string> states = x.AtomNamesProperty(shown.xWindow, "_NET_WM_STATE");
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end()) << "a tool window";

    // The user's click, on the X server.
    x.Click(window->x + window->close[0] + window->close[2] / 2, window->y + window->close[1] + window->close[3] / 2);
    ExpectEnds(*run);
    EXPECT_EQ(x.TopLevelAt(shown.facts.rect), 0u) << "the X window went with the program";
}

TEST(ParthenProgram, OneSettingOfTheEventClosesEveryWaitingProgramAndAnyLaterOne)
{
    AdServices services;
    ParthenProgram program;
    program.SetServiceHost(services.Host());
    auto first = program.Start();
    // Two programs run at once, each with its own probe folder.
    auto second = program.Start();
    ASSERT_TRUE(first->WaitForPage(services.Url(kAdPath)));
    ASSERT_TRUE(second->WaitForPage(services.Url(kAdPath)));

    program.SetCloseEvent();
    ExpectEnds(*first);
    ExpectEnds(*second);

    // The event is never reset: a program started after it was set closes
    // right after it is shown.
    auto late = program.Start();
    // The late run is not waited on for a page; it only has to exit with 0.
    ExpectEnds(*late);
}

TEST(ParthenProgram, AProgramKilledAtAnyMomentLeavesNothingThatStopsTheNext)
{
    AdServices services;
    ParthenProgram program;
    program.SetServiceHost(services.Host());
    // Killed before its window exists, while its page loads, and shown.
    for (const int delayMs : { 0, 30, 120 }) {
        SCOPED_TRACE(delayMs);
        auto killed = program.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        killed->Process().Kill();
        EXPECT_EQ(killed->Process().WaitFor(), std::optional<int>(128 + SIGKILL));
    }
    auto next = program.Start();
    ASSERT_TRUE(next->WaitForPage(services.Url(kAdPath)));
    program.SetCloseEvent();
    ExpectEnds(*next);
}

TEST(ParthenProgram, APageThatFailsShowsTheBuiltInErrorPageAndClosesThreeSecondsLater)
{
    struct Case {
        const char* name;
        const char* page; // null: no services at all
        const char* servicesIni;
    };
    // The first case sets no services host, so the program asks the default host set in the
    // constructor. The second case serves a page whose frame path is given a status of 404 in
    // services.ini.
    const Case cases[] = {
        { "the services are down", nullptr, "" },
        { "a frame of the page fails",
            "<html><body><p>广告</p><iframe src=\"/Pages/Ads/Missing.html\"></iframe></body></html>",
            "[Status]\n/Pages/Ads/Missing.html=404\n" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::unique_ptr<AdServices> services;
        ParthenProgram program;
        if (test.page != nullptr) {
            services = std::make_unique<AdServices>(test.page, test.servicesIni);
            program.SetServiceHost(services->Host());
        }
        auto run = program.Start();
        const auto window = run->WaitForPage(ErrorPageUrl(program));
        ASSERT_TRUE(window);
        // Timing starts only once the error page is seen, which is after it was shown, so the
        // check below expects more than 2 of the 3 seconds.
        const auto shown = std::chrono::steady_clock::now();
        EXPECT_EQ(std::vector<int>(window->browser, window->browser + 5), (std::vector<int> { 2, 30, 1006, 568, 1 }));
        if (test.page == nullptr) {
            const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
            const fs::path shot = (keep ? fs::path(keep) : fs::path(program.Folder().Native())) / "exit_advertisement_error.png";
            EXPECT_EQ(run->Ask("shot " + shot.string()), "ok");
        }
        ExpectEnds(*run);
        EXPECT_GT(std::chrono::steady_clock::now() - shown, std::chrono::milliseconds(2000));
    }
}

TEST(ParthenProgram, AnErrorPageThatCannotShowDoesNotKeepTheWindowOpen)
{
    // "#" ends an address's path, so the error page's own address names no
    // resource here and every attempt to show it fails in turn.
    ParthenProgram program("box#1");
    auto run = program.Start();
    const auto started = std::chrono::steady_clock::now();
    ExpectEnds(*run);
    // The window still stays open for more than 2.5 s before the program ends on its own.
    EXPECT_GT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
}

TEST(ParthenProgram, NewWindowsGoToTheDefaultBrowserOnlyAsWebAddressesAndCloseTheWindow)
{
    struct Case {
        const char* name;
        const char* page;
        bool click;
        const char* opened; // the path on the services, null: nothing opened
    };
    // The first two cases must reach the default browser as full addresses on the services. The
    // relative window.open is resolved against the advertisement page's folder, giving
    // /Pages/Ads/Racing.html?from=ad. The file and ftp popups must open nothing, yet in every case
    // the program exits with 0.
    const Case cases[] = {
        { "a link to a new window, clicked",
            "<html><body style=\"margin:0\"><a href=\"/Pages/Games/Farm.html\" target=\"_blank\" "
            "style=\"display:block;width:900px;height:400px\">开心农场</a></body></html>",
            true, "/Pages/Games/Farm.html" },
        { "window.open from the page's script", "<html><body><script>window.open('Racing.html?from=ad');</script></body></html>",
            false, "/Pages/Ads/Racing.html?from=ad" },
        { "a popup to a local file", "<html><body><script>window.open('file:///etc/passwd');</script></body></html>", false,
            nullptr },
        { "a popup to another scheme", "<html><body><script>window.open('ftp://127.0.0.1/x');</script></body></html>", false,
            nullptr },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        AdServices services(test.page);
        ParthenProgram program;
        program.SetServiceHost(services.Host());
        auto run = program.Start();
        if (test.click) {
            ASSERT_TRUE(run->WaitForPage(services.Url(kAdPath)));
            // The link fills 900x400 from the page's top-left corner, and the browser starts at
            // client (2, 30), so client (300, 200) lands at about (298, 170) on the page, inside
            // the link.
            EXPECT_EQ(run->Ask("click 300 200"), "ok");
        }
        ExpectEnds(*run);
        // The default browser is a program of its own, started in Parthen's
        // process group, that may still be writing down what it was given
        // when Parthen has ended: what it opened is known once the group is.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return testsupport::ProcessGroupEnded(run->Process().Id()); }));
        // Compared against a one-entry list or an empty list, so no extra or repeated address may
        // be recorded.
        const std::vector<std::string> expected = test.opened ? std::vector<std::string> { services.Url(test.opened) }
                                                              : std::vector<std::string> {};
        EXPECT_EQ(program.Opened(), expected);
    }
}

TEST(ParthenProgram, EscSpaceAndEnterDoNothingWhileAltF4AndTheCloseButtonClose)
{
    struct Case {
        const char* name;
        const char* command;
    };
    // The close button's middle is (977 + 33 / 2, 0 + 21 / 2) = (993, 10) in client coordinates at
    // the default size.
    const Case cases[] = {
        { "Alt+F4", "altf4" },
        { "the close button", "click 993 10" },
    };
    AdServices services;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ParthenProgram program;
        program.SetServiceHost(services.Host());
        auto run = program.Start();
        ASSERT_TRUE(run->WaitForPage(services.Url(kAdPath)));
        for (const UINT key : { VK_ESCAPE, VK_SPACE, VK_RETURN })
            EXPECT_EQ(run->Ask("key " + std::to_string(key)), "ok");
        // Asked after all three keys; the window must still be there and visible before the real
        // close command is sent.
        const auto window = run->Window();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->visible);
        EXPECT_EQ(run->Ask(test.command), "ok");
        ExpectEnds(*run);
    }
}

TEST(ParthenProgram, TheBrowserFillsTheWindowBelowTheCaptionBandAtEverySize)
{
    AdServices services;
    ParthenProgram program;
    program.SetServiceHost(services.Host());
    auto run = program.Start();
    ASSERT_TRUE(run->WaitForPage(services.Url(kAdPath)));
    struct Case {
        int width;
        int height;
    };
    // Each size is the outer window size the probe sets, and the check below requires the client
    // width to come out equal to it. The last case puts back the default 1010x600.
    for (const Case size : { Case { 800, 500 }, Case { 1200, 700 }, Case { 1010, 600 } }) {
        SCOPED_TRACE(size.width);
        EXPECT_EQ(run->Ask("size " + std::to_string(size.width) + " " + std::to_string(size.height)), "ok");
        const auto window = run->Window();
        ASSERT_TRUE(window);
        const int w = window->clientWidth;
        const int h = window->clientHeight;
        EXPECT_EQ(w, size.width);
        // The browser keeps a 2-pixel side margin and starts 30 pixels down. At 800x500, for
        // example, it is 2, 30, 796, h - 32, and the close button starts at 767.
        EXPECT_EQ(std::vector<int>(window->browser, window->browser + 4), (std::vector<int> { 2, 30, w - 4, h - 32 }));
        EXPECT_EQ(std::vector<int>(window->close, window->close + 4), (std::vector<int> { w - 33, 0, 33, 21 }));
    }
    program.SetCloseEvent();
    ExpectEnds(*run);
}

TEST(ParthenProgram, ASkinFolderReplacesOnlyTheBackgroundAndTheNormalCloseImage)
{
    // A green skin's background, and for the close button another image
    // than the built-in one.
    const std::string background = std::string(TRAVIK_SKIN_IMAGES) + "/sample_skin/General/PopupBoxBk.png";
    const std::string closeImage = std::string(TRAVIK_SKIN_IMAGES) + "/exitad/close_hover.png";
    struct Case {
        const char* name;
        const char* setConfig; // null: no SetConfig.ini
        bool background;       // the skin folder has the background
        bool closeImage;       // the skin folder has the close image
        bool skinnedBand;
        bool skinnedClose;
    };
    // The skin files take effect only when SetConfig.ini selects skin 3. With index 0 or no file,
    // both sampled pixels must equal the built-in ones, and each skin image changes only its own
    // pixel.
    const Case cases[] = {
        { "no settings file", nullptr, true, true, false, false },
        { "skin index 0", "[SkinSet]\r\nSkinIndex=0\r\n", true, true, false, false },
        { "skin 3 with only the close image", "[SkinSet]\r\nSkinIndex=3\r\n", false, true, false, true },
        { "skin 3 with both", "[SkinSet]\r\nSkinIndex=3\r\n", true, true, true, true },
    };
    AdServices services;
    std::uint32_t builtInBand = 0;
    std::uint32_t builtInClose = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ParthenProgram program;
        program.SetServiceHost(services.Host());
        // The folder for skin index 3, under the program's module folder.
        const fs::path skin = program.Module("traviktools/Skin/Skin3/General");
        fs::create_directories(skin);
        if (test.background)
            fs::copy_file(background, skin / "PopupBoxBk.png");
        if (test.closeImage)
            fs::copy_file(closeImage, skin / "Close_Normal.png");
        if (test.setConfig)
            program.Folder().WriteFile("box dir/SetConfig.ini", test.setConfig);
        auto run = program.Start();
        ASSERT_TRUE(run->WaitForPage(services.Url(kAdPath)));
        // Samples a client point in the caption band above the browser, which starts at y = 30,
        // and one inside the close button, which spans 977..1010 by 0..21. The probe answers in
        // hex.
        const std::uint32_t band = std::stoul(run->Ask("pixel 500 15"), nullptr, 16);
        const std::uint32_t close = std::stoul(run->Ask("pixel 980 17"), nullptr, 16);
        // The first case runs with no settings file, so its pixels are recorded as the built-in
        // ones that later cases are compared with.
        if (builtInBand == 0) {
            builtInBand = band;
            builtInClose = close;
            EXPECT_EQ(band, 0xFF1576D0u); // the built-in caption band
        }
        EXPECT_EQ(band != builtInBand, test.skinnedBand);
        EXPECT_EQ(close != builtInClose, test.skinnedClose);
        program.SetCloseEvent();
        ExpectEnds(*run);
    }
}

} // namespace
