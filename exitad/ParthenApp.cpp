/*
 * Starts the program's services, runs the advertisement dialog modally inside InitInstance, and
 * releases those services in ExitInstance.
 */
#include "exitad/ParthenApp.h"

#include "exitad/ParthenDlg.h"
#include "net/helpers/AppFolder.h"
#include "platform/framework/browser/OleControlSite.h"

namespace {

CString& ModuleFolder()
{
    // The string is allocated once and never freed, so it stays readable for the whole process,
    // static destruction included.
    static auto* folder = new CString;
    return *folder;
}

} // namespace

const CString& ParthenModuleFolder()
{
    return ModuleFolder();
}

CParthenApp::CParthenApp() = default;

BOOL CParthenApp::InitInstance()
{
    // This is filled before the dialog runs, because the dialog reads its skin settings and its
    // error page from this folder.
    ModuleFolder() = GetAppFolder();
    // The advertisement has no scroll bars; set before any browser exists.
    SetSiteScrollBarOption(0);
    m_pControlManager = std::make_unique<CWendlowOccManager>();
    AfxEnableControlContainer(m_pControlManager.get());
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &m_gdiplusStartupInput, nullptr);

    CParthenDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // By the time this returns, the dialog's own modal loop has already run; FALSE tells the
    // framework not to start another loop.
    return FALSE;
}

int CParthenApp::ExitInstance()
{
    // The control manager is released before GDI+ is shut down, the reverse of the start order.
    m_pControlManager.reset();
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    return CWinApp::ExitInstance();
}
