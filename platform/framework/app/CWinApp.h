#pragma once

// The application object, one per module (each program and each library
// has its own), found through the module state: AfxGetApp gives the
// current module's.
//
// The program model: AfxWinMain runs InitInstance; when it returns FALSE
// (the usual case, after it ran a modal main dialog) ExitInstance follows
// and the program ends with its result; otherwise Run's message loop runs
// until WM_QUIT, then ExitInstance. Every message of that loop goes through
// the framework's pre-translation walk first.

#include "platform/framework/app/AfxModuleState.h"
#include "platform/framework/app/CWinThread.h"
#include "platform/window/core/Messaging.h"

class CWnd;

class CWinApp : public CWinThread {
public:
    // Registers the application of the module that constructs it.
    explicit CWinApp(LPCSTR appName = nullptr)
        : CWinApp(AfxGetStaticModuleState(), appName)
    {
    }
    ~CWinApp() override;

    virtual BOOL InitInstance();
    // The program's exit code: the WM_QUIT code after Run, else 0.
    virtual int ExitInstance();
    virtual int Run();
    // The pre-translation walk over this module's windows only; TRUE when
    // a window consumed the message.
    virtual BOOL PreTranslateMessage(MSG* message);

    // The platform's 3D look is the only look here: nothing to turn on.
    BOOL Enable3dControls() { return TRUE; }

    // The framework's wait cursor: nested begins, the arrow back after the
    // last end.
    void BeginWaitCursor();
    void EndWaitCursor();

    CWnd* m_pMainWnd = nullptr;
    LPCSTR m_pszAppName;

protected:
    CWinApp(platform::resources::ModuleState* module, LPCSTR appName);

private:
    platform::resources::ModuleState* m_module;
    int m_quitCode = 0;
};

// The current module's application; null when it has none.
CWinApp* AfxGetApp();
// The current module's main window; null in a library, which never sets
// one.
CWnd* AfxGetMainWnd();
// The rich edit box needs no start-up here: it is a standard control.
inline BOOL AfxInitRichEdit() { return TRUE; }

// Runs the current module's application as a program and gives its exit
// code; -1 without an application.
int AfxWinMain();
