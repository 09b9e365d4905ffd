#include "outside/travik/TravikApp.h"

#include "net/helpers/AppFolder.h"
#include "platform/framework/core/FrameworkWindows.h"
#include "platform/kernel/CommandLine.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"
#include "platform/window/core/ServingWait.h"
#include "platform/window/dialogs/Dialog.h"
#include "updater/HostProcess.h"

CTravikApp::CTravikApp() = default;

BOOL CTravikApp::InitInstance()
{
    const CString folder = GetAppFolder();
    m_log.Open(folder);
    m_log.Line("start " + HostLog::Escaped(GetCommandLine()));
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &m_gdiplusStartupInput, nullptr);
    // Whoever updates the box asks the host to go through this event.
    m_exitEvent = CreateEvent(nullptr, TRUE, FALSE, kHostExitEvent);

    m_settings = std::make_unique<HostSettings>(folder);
    m_panels = std::make_unique<PanelLibraries>();
    m_panels->ReadLayout(folder);
    m_log.Line(m_panels->LoadBrannock(folder));
    m_log.Line(m_panels->LoadWendlow(folder));
    m_window = std::make_unique<CTravikWnd>(*m_panels, *m_settings, m_log);
    if (!m_window->CreateMain()) {
        m_log.Line("no main window");
        return FALSE;
    }
    m_pMainWnd = m_window.get();
    return TRUE;
}

BOOL CTravikApp::PanelsPreTranslate(MSG* message) const
{
    const BrannockExports* brannock = m_panels->Brannock();
    if (brannock != nullptr && brannock->DllPreTranslateMessageForBrannock(message))
        return TRUE;
    const WendlowExports* wendlow = m_panels->Wendlow();
    return wendlow != nullptr && wendlow->DllPreTranslateMessageForWendlow(message);
}

int CTravikApp::Run()
{
    // The panels' modal loops pre-translate through every module.
    platform::framework::InstallPreTranslateFilter();
    MSG message {};
    for (;;) {
        while (::PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return ExitInstance();
            if (PanelsPreTranslate(&message) || PreTranslateMessage(&message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessage(&message);
        }
        const HANDLE events[] = { m_exitEvent };
        const DWORD woke = MsgWaitForMultipleObjects(m_exitEvent != nullptr ? 1 : 0, events, FALSE, INFINITE, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0 && m_exitEvent != nullptr) {
            m_log.Line("exit requested");
            CloseHandle(m_exitEvent);
            m_exitEvent = nullptr;
            if (m_window->GetSafeHwnd() != nullptr)
                m_window->SendMessage(WM_CLOSE);
            else
                ::PostQuitMessage(0);
        }
    }
}

int CTravikApp::ExitInstance()
{
    m_pMainWnd = nullptr;
    m_window.reset();
    m_panels.reset();
    if (m_exitEvent != nullptr)
        CloseHandle(m_exitEvent);
    m_exitEvent = nullptr;
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    m_log.Line("exit");
    return CWinApp::ExitInstance();
}
