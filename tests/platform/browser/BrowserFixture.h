#pragma once

// A control in a top-level window of its own, with a recorder, a site and a
// page-script object attached; the box's pages come from the services
// program, a test's own pages from an in-process server.

#include "platform/browser/BrowserControl.h"
#include "tests/platform/browser/BrowserTestSupport.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/http/LoopbackHttpServer.h"
#include "tests/support/services/ServicesProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Members are public so that case tables can check through the fixture.
class BrowserFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // A control over `rect` of the top-level window, hosted like the main
    // one (its own recorder and site) when `recorder` is given.
    HWND MakeControl(RECT rect, ComPtr<EventRecorder>* recorder = nullptr, ComPtr<TestSite>* site = nullptr);
    // A test's own page.
    std::string Url(const std::string& path) const { return m_server.Url(path); }
    // One of the box's pages.
    std::string Page(const std::string& name) const { return m_services.Url("/Pages/" + name); }
    void Navigate(const std::string& url);
    void Navigate(HWND control, const std::string& url);
    // Navigates and pumps until the page's DocumentComplete (or a
    // NavigateError) arrived.
    bool Load(const std::string& url);
    bool WaitFor(const ComPtr<EventRecorder>& recorder, const std::string& line);
    // Clicks the centre of the element with that id.
    bool ClickElement(const std::string& id);
    std::string Text() const { return platform::browser::PageTextForTesting(m_control); }

    testsupport::TempFolder m_journal;
    testsupport::ServicesProcess m_services { TRAVIK_BROWSER_DATA, m_journal.Native() };
    testsupport::LoopbackHttpServer m_server;
    HWND m_top = nullptr;
    HWND m_control = nullptr;
    ComPtr<IWebBrowser2> m_browser;
    ComPtr<EventRecorder> m_recorder;
    ComPtr<TestSite> m_site;
    ComPtr<TestExternal> m_external;
};

} // namespace testsupport
