#pragma once

// Wendlow's application object: made when the library is loaded and
// destroyed when it is unloaded (TRAVIK_LIBRARY_APPLICATION). Its start
// takes the module folder; its end closes a panel the host left open (the
// panel waits for its searches) and deletes the container manager.

#include "platform/framework/app/CWinApp.h"

class CWendlowApp : public CWinApp {
public:
    CWendlowApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
};
