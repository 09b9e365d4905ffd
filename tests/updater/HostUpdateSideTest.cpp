// The host's side of an update as the host program uses it: the request
// that Updater reads, Updater started in the module folder, and the host's
// main window closed when Updater sets the host-exit event.

#include "platform/kernel/Wait.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/Window.h"
#include "tests/updater/UpdaterTestSupport.h"
#include "updater/HostProcess.h"
#include "updater/HostUpdateSide.h"
#include "updater/UpdateRequest.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

int g_closes = 0;

LRESULT CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        ++g_closes;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class HostUpdateSideTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_closes = 0;
        WNDCLASS windowClass {};
        windowClass.lpfnWndProc = CountingProcedure;
        windowClass.lpszClassName = "HostUpdateSideTest";
        RegisterClass(&windowClass);
        m_window = CreateWindowEx(0, "HostUpdateSideTest", "Travik", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
            nullptr, nullptr);
        ASSERT_TRUE(m_window);
    }
    void TearDown() override { DestroyWindow(m_window); }

    // Serves this thread's messages until the main window was asked to close.
    bool WaitForClose() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        MSG message {};
        while (g_closes == 0 && std::chrono::steady_clock::now() < deadline) {
            while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&message);
            Sleep(5);
        }
        return g_closes == 1;
    }

    // The module folder as the host names it, with "\".
    CString ModuleFolder() const { return CString(m_box.System("box/").c_str()); }

    testsupport::PrivateKernelObjects m_objects;
    testsupport::TempFolder m_box;
    HWND m_window = nullptr;
};

TEST_F(HostUpdateSideTest, TheRequestLivesWithTheHostAndUpdaterStartsInTheModuleFolder)
{
    // Updater stands here as a program that notes the folder it runs in.
    m_box.WriteFile("box/Updater.exe", "#!/bin/sh\npwd > started.tmp && mv started.tmp started\n");
    {
        HostUpdateSide updates(m_window);
        ASSERT_TRUE(updates.OfferUpdate(ModuleFolder(), UPDATE_MANDATORY,
            "http://127.0.0.1:8080/update/"));
        UpdateRequest request;
        ASSERT_TRUE(ReadUpdateRequest(request));
        EXPECT_EQ(request.mode, UPDATE_MANDATORY);
        EXPECT_EQ(request.hostWindow, m_window);
        EXPECT_EQ(request.baseUrl, "http://127.0.0.1:8080/update/");
        // One Updater per run of the host.
        EXPECT_FALSE(updates.OfferUpdate(ModuleFolder(), UPDATE_OPTIONAL, "http://127.0.0.1/"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_box.Exists("box/started") && std::chrono::steady_clock::now() < deadline)
            Sleep(5);
        EXPECT_EQ(m_box.ReadFile("box/started"), m_box.Native("box") + "\n");
    }
    UpdateRequest request;
    EXPECT_FALSE(ReadUpdateRequest(request)) << "the request outlived the host";
}

TEST_F(HostUpdateSideTest, WithoutUpdaterNoRequestIsLeft)
{
    HostUpdateSide updates(m_window);
    EXPECT_FALSE(updates.OfferUpdate(ModuleFolder(), UPDATE_OPTIONAL, "http://127.0.0.1/"));
    UpdateRequest request;
    EXPECT_FALSE(ReadUpdateRequest(request));
}

TEST_F(HostUpdateSideTest, TheHostExitEventClosesTheMainWindowOnce)
{
    HostUpdateSide updates(m_window);
    EXPECT_FALSE(updates.ExitRequested());
    ASSERT_TRUE(SignalNamedEvent(kHostExitEvent));
    EXPECT_TRUE(WaitForClose());
    EXPECT_TRUE(updates.ExitRequested());
}

TEST_F(HostUpdateSideTest, AHostThatEndsByItselfIsNotClosed)
{
    {
        HostUpdateSide updates(m_window);
    }
    // The event went with the host.
    EXPECT_FALSE(SignalNamedEvent(kHostExitEvent));
    MSG message {};
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&message);
    EXPECT_EQ(g_closes, 0);
}

} // namespace
