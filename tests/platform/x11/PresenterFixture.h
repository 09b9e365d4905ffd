#pragma once

// A test with an X server of its own and the presenter showing this
// process's windows on it; the test's thread is the windows' thread.

#include "platform/window/x11/Presenter.h"
#include "tests/support/x11/XClient.h"
#include "tests/support/x11/XServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// The headless screen's background, given to the X root too, so that the
// two screens compare pixel for pixel.
constexpr std::uint32_t kScreenBackground = 0x3A6EA5;

class PresenterTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& DisplayName() const { return m_server->Name(); }
    testsupport::XClient& X() { return *m_client; }
    platform::window::x11::Presenter& Presenter() { return *m_presenter; }
    xcb_window_t XWindowOf(HWND window) { return m_presenter->XWindowOfForTesting(window); }

    // Pumps this thread and waits for the presenter until both are idle:
    // everything drawn is on the X server, every X event is taken.
    void Present();
    // Pumps and presents until `done` holds; false after `milliseconds`.
    bool PresentUntil(const std::function<bool()>& done, int milliseconds = 5000);
    // Runs xdotool with `arguments` while this thread pumps, then presents.
    void Xdotool(const std::vector<std::string>& arguments);
    // Types characters the keymap lacks, each on a spare key mapped to it
    // for its stroke, as a keyboard layout with such keys would. The
    // presenter has taken each mapping before its key is pressed (xdotool
    // maps and unmaps its spare key without waiting for the clients).
    void TypeOnASpareKey(const std::u32string& text);

private:
    std::unique_ptr<testsupport::XvfbServer> m_server;
    std::unique_ptr<testsupport::XClient> m_client;
    std::shared_ptr<platform::window::x11::Presenter> m_presenter;
};

} // namespace testsupport
