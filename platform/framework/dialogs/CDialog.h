#pragma once

// The framework's dialog on the window system's dialog manager.
//
// A dialog comes from a template of the current module's resources (or
// from a template in memory) and is bound to its object before its first
// message, so WM_SIZE at creation already reaches the object; WM_INITDIALOG
// runs OnInitDialog, whose default exchanges the dialog data
// (UpdateData(FALSE)). IDOK and IDCANCEL commands run OnOK (which takes the
// data back and ends with IDOK) and OnCancel (ends with IDCANCEL); WM_CLOSE
// means IDCANCEL.
//
// DoModal runs on any thread. Without a parent the owner is the
// application's main window, else this thread's active window (none on a
// worker). Key messages pass through the dialog manager in
// PreTranslateMessage, so a derived dialog that swallows a key before
// calling the base keeps it from the dialog manager.

#include "platform/framework/core/CWnd.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/dialogs/DialogTemplate.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // Modeless: a child of `parent` when the template says WS_CHILD, else a
    // window owned by it. FALSE when the template is missing or the dialog
    // could not be made.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL CreateIndirect(const platform::window::DialogTemplate* dialogTemplate, CWnd* parent = nullptr);
    // Makes DoModal use a template in memory.
    BOOL InitModalIndirect(const platform::window::DialogTemplate* dialogTemplate, CWnd* parent = nullptr);
    // The EndDialog value; -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    // FALSE when an exchange failed (a missing control).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* exchange);

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

private:
    const platform::window::DialogTemplate* TemplateToUse() const;
    // Binds the next window this thread makes (the dialog) to the object.
    void BindNextDialog();
    LRESULT HandleInitDialog(WPARAM, LPARAM);

    const platform::window::DialogTemplate* m_indirectTemplate = nullptr;

    DECLARE_MESSAGE_MAP()
};
