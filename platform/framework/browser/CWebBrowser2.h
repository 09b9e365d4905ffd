#pragma once

// The framework's wrapper of the web browser control: a window object bound
// to a control window (from a dialog template through DDX_Control, or made
// in code) whose members call the control (BrowserControl.h). Texts are GBK
// and cross to the control as UTF-16. On the control's thread; every member
// does nothing (or returns empty) while no control window is bound.

#include "platform/base/CString.h"
#include "platform/browser/ComTypes.h"
#include "platform/framework/core/CWnd.h"

class CWebBrowser2 : public CWnd {
public:
    // A control window over `rect` of `parent`; FALSE when it could not be
    // made.
    BOOL Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The optional arguments may be null.
    void Navigate(LPCSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers);
    void GoBack();
    void GoForward();
    void Refresh();
    void Refresh2(VARIANT* level);
    void Stop();

    // With a reference for the caller; null without a control.
    LPDISPATCH GetApplication();
    LPDISPATCH GetDocument();
    CString GetLocationURL();
    CString GetLocationName();
    BOOL GetBusy();

    BOOL GetSilent();
    void SetSilent(BOOL silent);
    BOOL GetRegisterAsBrowser();
    void SetRegisterAsBrowser(BOOL value);
    BOOL GetRegisterAsDropTarget();
    void SetRegisterAsDropTarget(BOOL value);
};
