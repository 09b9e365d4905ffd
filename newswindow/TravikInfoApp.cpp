#include "newswindow/TravikInfoApp.h"

#include "newswindow/InfoSettings.h"
#include "newswindow/SelfUpgrade.h"
#include "newswindow/TravikInfoDlg.h"
#include "platform/framework/browser/OleControlSite.h"
#include "platform/kernel/CommandLine.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Process.h"
#include "platform/window/controls/CommonControls.h"

namespace {

constexpr DWORD kAllWin95ControlClasses = 0xFF;

} // namespace

BOOL CTravikInfoApp::InitInstance()
{
    const InfoSettings& settings = CurrentInfoSettings();
    const std::vector<CString> arguments = platform::CommandLineArguments();
    if (arguments.size() < 2 || arguments[1] != settings.startKeyword)
        return FALSE;

    // The staged copy of a self-upgrade was started by a start that passed
    // these gates already; the installed program it starts meets them again.
    if (!IsVerifiedStagedCopy()) {
        if (OpenSingleInstanceMapping(kSingleInstanceName, m_hInstanceMapping, m_pInstanceView)) {
            ShowRunningInstance(m_pInstanceView ? HandleFromValue<HWND>(m_pInstanceView->mainWindow) : nullptr);
            TerminateProcess(GetCurrentProcess(), 0);
        }
        if (CheckDailyGate())
            return FALSE;
    }

    Gdiplus::GdiplusStartup(&m_gdiplusToken, &m_gdiplusStartupInput, nullptr);
    if (SelfUpgradeGate(settings.startKeyword, [this] { ReleaseSingleInstance(); }) == 0)
        TerminateProcess(GetCurrentProcess(), 0);

    INITCOMMONCONTROLSEX controls { 8, kAllWin95ControlClasses };
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    // The web page is a browser control hosted by the window.
    AfxEnableControlContainer();

    CTravikInfoDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // The tool upgrade's worker may still wait for the service, a download
    // or Tolvane; the program ends now without unwinding under it.
    TerminateProcess(GetCurrentProcess(), 0);
    return FALSE;
}

void CTravikInfoApp::StoreMainWindow(HWND window)
{
    if (m_pInstanceView)
        m_pInstanceView->mainWindow = HandleValue(window);
}

void CTravikInfoApp::ReleaseSingleInstance()
{
    if (m_pInstanceView)
        UnmapViewOfFile(m_pInstanceView);
    if (m_hInstanceMapping)
        CloseHandle(m_hInstanceMapping);
    m_pInstanceView = nullptr;
    m_hInstanceMapping = nullptr;
}
