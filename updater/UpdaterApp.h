#pragma once

// `CUpdaterApp`, the program's application object: it reads the update
// request once, fetches the change log for the visible modes, and runs the
// updater's window modally; the program ends with the window. Without a
// request it ends at once, showing nothing.

#include "platform/gfx/Gdiplus.h"
#include "platform/framework/app/CWinApp.h"
#include "updater/UpdateRequest.h"

class CUpdaterApp : public CWinApp {
public:
    CUpdaterApp() = default;

    // FALSE always, so that the program ends when the window closes.
    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    BOOL ReadUpdateRequest();

    int m_nMode = 0;
    HWND m_hHostWindow = nullptr;
    CString m_strBaseUrl;
    CString m_strChangeLog;
    Gdiplus::GdiplusStartupInput m_gdiplusStartupInput;
    ULONG_PTR m_gdiplusToken = 0;
};
