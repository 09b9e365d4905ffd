#pragma once

// `CParthenApp`, the program's application object: it starts GDI+ and the
// browser host site, then runs the advertisement window modally; the
// program ends when the window closes.

#include "platform/base/CString.h"
#include "platform/gfx/Gdiplus.h"
#include "platform/framework/app/CWinApp.h"
#include "webpanel/CustomControlSite.h"

#include <memory>

class CParthenApp : public CWinApp {
public:
    CParthenApp();

    // FALSE always: the program ends when the window has closed.
    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    Gdiplus::GdiplusStartupInput m_gdiplusStartupInput;
    ULONG_PTR m_gdiplusToken = 0;
    std::unique_ptr<CWendlowOccManager> m_pControlManager;
};

// The folder of the program's own file, with its trailing "\"; empty until
// the application starts. UI thread.
const CString& ParthenModuleFolder();
