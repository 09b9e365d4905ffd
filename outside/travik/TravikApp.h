#pragma once

// `CTravikApp`, the host's application object: it loads the tool panel and
// the browser panel libraries from its folder, opens the main window with
// both panels, and runs the message loop, in which every message goes to
// both libraries' pre-translation first (one that either handles is not
// dispatched) and which ends when the window closes (also when Updater
// asks the host to exit). The process's command line is left as it came, for the tool
// panel to read.

#include "outside/travik/HostLog.h"
#include "outside/travik/HostSettings.h"
#include "outside/travik/PanelLibraries.h"
#include "outside/travik/TravikWnd.h"
#include "platform/framework/app/CWinApp.h"
#include "platform/gfx/Gdiplus.h"

#include <memory>

class CTravikApp : public CWinApp {
public:
    CTravikApp();

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

private:
    // TRUE when a library's pre-translation handled the message.
    BOOL PanelsPreTranslate(MSG* message) const;

    HostLog m_log;
    std::unique_ptr<HostSettings> m_settings;
    std::unique_ptr<PanelLibraries> m_panels;
    std::unique_ptr<CTravikWnd> m_window;
    Gdiplus::GdiplusStartupInput m_gdiplusStartupInput;
    ULONG_PTR m_gdiplusToken = 0;
};
