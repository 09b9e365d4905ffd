/*
 * Runs framework dialogs on the window system's dialog manager. Create, CreateIndirect and DoModal
 * pick a template, set a creation hook so the object subclasses the dialog window before it gets
 * messages, call the system, then clear the hook. The message map routes WM_INITDIALOG to
 * OnInitDialog and the IDOK and IDCANCEL commands to OnOK and OnCancel, which close the dialog
 * through EndDialog. Each UpdateData call builds its own CDataExchange and runs DoDataExchange
 * with it.
 */
#include "platform/framework/dialogs/CDialog.h"

#include "platform/base/DebugOutput.h"
#include "platform/framework/app/AfxModuleState.h"
#include "platform/framework/app/CWinApp.h"
#include "platform/framework/dialogs/DataExchange.h"
#include "platform/window/core/WindowHooks.h"
#include "platform/window/input/Input.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDTemplate(templateId)
    , m_pParentWnd(parent)
{
}

// A template in memory set by InitModalIndirect comes before the resource id; a missing resource
// gives null, which Create and DoModal turn into failure.
const platform::window::DialogTemplate* CDialog::TemplateToUse() const
{
    if (m_indirectTemplate != nullptr)
        return m_indirectTemplate;
    const platform::window::DialogTemplate* found
        = platform::window::FindDialogTemplate(AfxGetResourceHandle(), m_nIDTemplate);
    if (found == nullptr)
        DebugPrintf("dialog: template %u is not among the module's resources\n", m_nIDTemplate);
    return found;
}

void CDialog::BindNextDialog()
{
    // The hook stays set until the caller clears it after the system call returns, so every caller
    // clears it; otherwise the next window this thread makes would be bound to this object too.
    platform::window::SetCreationHook([this](HWND window) { SubclassWindow(window); });
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    m_indirectTemplate = nullptr;
    m_pParentWnd = parent;
    return CreateIndirect(TemplateToUse(), parent);
}

BOOL CDialog::CreateIndirect(const platform::window::DialogTemplate* dialogTemplate, CWnd* parent)
{
    if (dialogTemplate == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_pParentWnd = parent;
    BindNextDialog();
    HWND dialog = ::CreateDialogIndirectParam(
        AfxGetResourceHandle(), dialogTemplate, parent != nullptr ? parent->m_hWnd : nullptr, nullptr, 0);
    platform::window::SetCreationHook(nullptr);
    // Success needs the hook to have bound this very window; a dialog that was made but not bound
    // to the object counts as a failure.
    return dialog != nullptr && dialog == m_hWnd;
}

BOOL CDialog::InitModalIndirect(const platform::window::DialogTemplate* dialogTemplate, CWnd* parent)
{
    m_indirectTemplate = dialogTemplate;
    m_pParentWnd = parent;
    return dialogTemplate != nullptr;
}

INT_PTR CDialog::DoModal()
{
    const platform::window::DialogTemplate* dialogTemplate = TemplateToUse();
    if (dialogTemplate == nullptr || m_hWnd != nullptr)
        return -1;
    HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    if (owner == nullptr) {
        CWnd* main = AfxGetMainWnd();
        owner = main != nullptr ? main->m_hWnd : ::GetActiveWindow();
    }
    BindNextDialog();
    const INT_PTR result = ::DialogBoxIndirectParam(AfxGetResourceHandle(), dialogTemplate, owner, nullptr, 0);
    platform::window::SetCreationHook(nullptr);
    return result;
}

void CDialog::EndDialog(int result)
{
    ::EndDialog(m_hWnd, result);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return !exchange.Failed();
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK()
{
    // A failed save exchange, such as one with a missing control, leaves the dialog open.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    // Only messages from WM_KEYFIRST to WM_KEYLAST go to IsDialogMessage, and its answer tells the
    // caller whether the message was handled.
    if (message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST)
        return ::IsDialogMessage(m_hWnd, message);
    return FALSE;
}
