/*
 * Starts the host: opens the log, starts GDI+, reads settings and the layout, loads both panel
 * libraries, then builds the main window. Run pumps messages through the panels' pre-translation
 * until WM_QUIT, and ExitInstance releases the window, the libraries and GDI+.
 */
#include "outside/travik/TravikApp.h"

#include "net/helpers/AppFolder.h"
#include "platform/framework/core/FrameworkWindows.h"
#include "platform/kernel/CommandLine.h"
#include "platform/window/dialogs/Dialog.h"

CTravikApp::CTravikApp() = default;

BOOL CTravikApp::InitInstance()
{
    const CString folder = GetAppFolder();
    m_log.Open(folder);
    m_log.Line("start " + HostLog::Escaped(GetCommandLine()));
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &m_gdiplusStartupInput, nullptr);
    m_settings = std::make_unique<HostSettings>(folder);
    m_panels = std::make_unique<PanelLibraries>();
    // Layout and libraries come before the window: its constructor asks whether Wendlow is loaded
    // and OnInitDialog reads the layout.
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
    // Brannock goes first; Wendlow sees the message only when Brannock did not handle it.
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
        // Drains the queue, then WaitMessage blocks until more arrive; WM_QUIT, posted by the
        // window's OnDestroy, ends the loop through ExitInstance.
        while (::PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return ExitInstance();
            if (PanelsPreTranslate(&message) || PreTranslateMessage(&message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessage(&message);
        }
        ::WaitMessage();
    }
}

int CTravikApp::ExitInstance()
{
    m_pMainWnd = nullptr;
    // The window goes before the panel libraries it holds a reference to, and before GDI+ is shut
    // down.
    m_window.reset();
    m_panels.reset();
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    m_log.Line("exit");
    return CWinApp::ExitInstance();
}
