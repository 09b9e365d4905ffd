/*
 * Ties the shared WendlowLibrary state to the application's lifetime. Start records the module
 * folder that all later path building reads. Exit tears down the panel and the container manager.
 */
#include "webpanel/WendlowApp.h"

#include "net/helpers/AppFolder.h"
#include "webpanel/WendlowDlg.h"
#include "webpanel/WendlowLibrary.h"

CWendlowApp::CWendlowApp()
    : CWinApp("Wendlow")
{
}

BOOL CWendlowApp::InitInstance()
{
    Wendlow().moduleFolder = GetAppFolder();
    return CWinApp::InitInstance();
}

int CWendlowApp::ExitInstance()
{
    WendlowLibrary& library = Wendlow();
    if (library.panel != nullptr) {
        // The panel leaves the window mover before its window is destroyed, so the mover is not
        // left holding its handle.
        library.mover.RemoveWindow(library.panel->GetSafeHwnd());
        library.panel->DestroyWindow();
        delete library.panel;
        library.panel = nullptr;
    }
    if (library.manager != nullptr) {
        // The framework's own manager takes the module's containment over.
        AfxEnableControlContainer();
        library.manager.reset();
    }
    return CWinApp::ExitInstance();
}
