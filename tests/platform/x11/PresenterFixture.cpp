/*
 * Gives each presenter test its own Xvfb server, an XClient on it, and an X11 presenter installed
 * as the platform's display; TearDown pumps, uninstalls and frees them in reverse order. Present
 * is the settling step the other helpers build on: PresentUntil polls a condition around it, and
 * Xdotool and TypeOnASpareKey call it after their input.
 */
#include "tests/platform/x11/PresenterFixture.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/display/Display.h"

#include <chrono>
#include <thread>

namespace automation = platform::window::automation;

namespace testsupport {

void PresenterTest::SetUp()
{
    m_server = std::make_unique<testsupport::XvfbServer>();
    m_client = std::make_unique<testsupport::XClient>(m_server->Name());
    m_client->SetRootBackground(kScreenBackground);
    m_presenter = platform::window::x11::Presenter::Create(m_server->Name().c_str());
    ASSERT_TRUE(m_presenter) << "the presenter did not take " << m_server->Name();
    platform::window::SetDisplayForTesting(m_presenter);
}

void PresenterTest::TearDown()
{
    // Pending messages are handled while the presenter is still installed, before it is removed
    // and destroyed.
    automation::PumpUntilIdle();
    platform::window::SetDisplayForTesting(nullptr);
    m_presenter.reset();
    m_client.reset();
    m_server.reset();
}

void PresenterTest::Present()
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int dispatched = 0;
    // Each round asks for a flush ticket and pumps until the presenter reports that ticket done.
    // Rounds repeat while any message was dispatched, since handling one may draw again; for
    // example, rounds dispatching 3 and then 0 stop after the second.
    do {
        std::uint64_t ticket = m_presenter->RequestFlushForTesting();
        dispatched = automation::PumpUntilIdle();
        while (!m_presenter->IsFlushedForTesting(ticket)) {
            // A failed ASSERT returns from Present only; the caller keeps going.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the presenter did not settle";
            dispatched += automation::PumpUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        dispatched += automation::PumpUntilIdle();
    } while (dispatched > 0);
}

bool PresenterTest::PresentUntil(const std::function<bool()>& done, int milliseconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        Present();
        // The condition is checked before the deadline, so it gets at least one try even with zero
        // milliseconds.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void PresenterTest::Xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command { "xdotool" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Pumped while xdotool runs, so the messages its input causes are handled without waiting for
    // it to exit.
    testsupport::XProgramRun run = testsupport::RunXProgram(DisplayName(), command, { .whileWaiting = [] { automation::PumpUntilIdle(); } });
    ASSERT_EQ(run.exitCode, 0) << "xdotool failed";
    Present();
}

void PresenterTest::TypeOnASpareKey(const std::u32string& text)
{
    xcb_keycode_t spare = m_client->SpareKeycode();
    ASSERT_NE(spare, 0) << "the keymap has no spare key";
    for (char32_t character : text) {
        // Unicode characters' keysyms.
        m_client->MapKey(spare, 0x01000000 | static_cast<std::uint32_t>(character));
        Present();
        m_client->Key(spare, true);
        m_client->Key(spare, false);
        Present();
    }
    // Keysym 0 clears the spare key again.
    m_client->MapKey(spare, 0);
    Present();
}

} // namespace testsupport
