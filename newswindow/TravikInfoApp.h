#pragma once

// `CTravikInfoApp`, the program's application object. Its start-up passes
// the gates in their order (start keyword, running instance, daily stamp,
// silent self-upgrade) and only then runs the information window modally;
// the program ends when the window closes, also while the tool upgrade's
// worker still waits.

#include "platform/gfx/Gdiplus.h"
#include "platform/framework/app/CWinApp.h"

#include "newswindow/StartupGates.h"

class CTravikInfoApp : public CWinApp {
public:
    CTravikInfoApp() = default;

    // FALSE always (the program then ends), or the process ends itself with
    // exit code 0 on the running-instance and self-upgrade paths.
    BOOL InitInstance() override;

    // Publishes the main dialog in the single-instance block, so that a
    // later start finds it.
    void StoreMainWindow(HWND window);

private:
    // Lets a copy of the program that this one starts find no instance.
    void ReleaseSingleInstance();

    Gdiplus::GdiplusStartupInput m_gdiplusStartupInput;
    ULONG_PTR m_gdiplusToken = 0;
    HANDLE m_hInstanceMapping = nullptr;
    SingleInstanceBlock* m_pInstanceView = nullptr;
};
