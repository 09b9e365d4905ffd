/*
 * Shows message boxes owned by the main window's handle, or by no window when there is none, and
 * captioned with the application's name; the resource form loads the string first, and helpId is
 * never used.
 */
#include "platform/framework/dialogs/AfxMessageBox.h"

#include "platform/base/CString.h"
#include "platform/framework/app/CWinApp.h"
#include "platform/framework/core/CWnd.h"

int AfxMessageBox(LPCSTR text, UINT type, UINT)
{
    CWnd* main = AfxGetMainWnd();
    CWinApp* app = AfxGetApp();
    LPCSTR caption = app && app->m_pszAppName ? app->m_pszAppName : nullptr;
    return MessageBox(main ? main->GetSafeHwnd() : nullptr, text, caption, type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, type, helpId);
}
