/*
 * Runs the updater process. InitInstance sets up rich edit, COM, control containers and sockets,
 * reads the request into the app's members and stops without one, finishes an interrupted
 * replacement, fetches the change log for the visible modes, then runs the dialog modally with an
 * UpdaterSession built from those members. GDI+ started here is shut down in ExitInstance.
 */
#include "updater/UpdaterApp.h"

#include "net/helpers/AppFolder.h"
#include "platform/framework/browser/OleControlSite.h"
#include "platform/kernel/StartupCalls.h"
#include "updater/ChangeLog.h"
#include "updater/DigestSettings.h"
#include "updater/ModuleReplacement.h"
#include "updater/UpdaterDlg.h"
#include "updater/UpdaterFiles.h"

BOOL CUpdaterApp::ReadUpdateRequest()
{
    UpdateRequest request;
    // The qualified call reaches the global reader; the unqualified name would be this member.
    if (!::ReadUpdateRequest(request))
        return FALSE;
    m_nMode = request.mode;
    m_hHostWindow = request.hostWindow;
    m_strBaseUrl = request.baseUrl;
    return TRUE;
}

BOOL CUpdaterApp::InitInstance()
{
    AfxInitRichEdit();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    AfxEnableControlContainer();
    AfxSocketInit();
    if (!ReadUpdateRequest())
        return FALSE;
    const CString moduleFolder = GetAppFolder();
    // A replacement that was killed half-way is finished before anything
    // else looks at the modules.
    RecoverInterruptedReplacement(moduleFolder);
    // A silent run shows no window, so it skips the change-log download.
    if (m_nMode == UPDATE_OPTIONAL || m_nMode == UPDATE_MANDATORY)
        m_strChangeLog = FetchChangeLog(m_strBaseUrl + kChangeLogFile, moduleFolder + kChangeLogDownload);
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &m_gdiplusStartupInput, nullptr);
    Enable3dControls();
    // The digest key is taken once here and used by every check of the session.
    UpdaterSession session { m_nMode, m_hHostWindow, m_strBaseUrl, m_strChangeLog, moduleFolder, CurrentDigestKey() };
    {
        CUpdaterDlg dialog(std::move(session));
        // m_pMainWnd points at the stack dialog only while DoModal runs and is cleared before the
        // dialog is destroyed.
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
    // Returning FALSE skips the framework's message loop, so the process ends once the dialog has
    // closed.
    return FALSE;
}

int CUpdaterApp::ExitInstance()
{
    // The token stays 0 when InitInstance stopped before GdiplusStartup, and then shutdown is
    // skipped.
    if (m_gdiplusToken)
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
    return CWinApp::ExitInstance();
}
