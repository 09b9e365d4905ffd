/*
 * Moves values between dialog controls and members. Each DDX_* helper finds its control through
 * PrepareCtrl, which marks the shared CDataExchange as failed when the id is missing. The helper
 * then reads the control when m_bSaveAndValidate is set and writes it otherwise.
 */
#include "platform/framework/dialogs/DataExchange.h"

#include "platform/base/DebugOutput.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/WindowHooks.h"
#include "platform/window/dialogs/Dialog.h"

#include <algorithm>

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate)
    , m_pDlgWnd(dialog)
{
}

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = m_pDlgWnd != nullptr ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
    if (control == nullptr) {
        DebugPrintf("dialog data exchange: no control %d\n", id);
        m_failed = true;
    }
    return control;
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    // A control that is already bound keeps its object, so repeated UpdateData calls subclass it
    // only once.
    if (control.m_hWnd != nullptr)
        return;
    HWND window = exchange->PrepareCtrl(id);
    if (window != nullptr && !control.SubclassWindow(window))
        DebugPrintf("dialog data exchange: control %d already has an object\n", id);
}

void DDX_Check(CDataExchange* exchange, int id, int& value)
{
    HWND control = exchange->PrepareCtrl(id);
    if (control == nullptr)
        return;
    if (exchange->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* exchange, int id, int& value)
{
    HWND first = exchange->PrepareCtrl(id);
    if (first == nullptr)
        return;
    const std::vector<HWND> children = platform::window::ChildrenInCreationOrder(::GetParent(first));
    auto it = std::find(children.begin(), children.end(), first);
    // Reading starts at -1 so that a group with nothing checked stays -1; only the first checked
    // radio is taken.
    if (exchange->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (; it != children.end(); ++it) {
        // The group ends at the next WS_GROUP control after the first one; the first control's own
        // WS_GROUP does not end it.
        if (*it != first && (::GetWindowLong(*it, GWL_STYLE) & WS_GROUP))
            break;
        // Controls that are not radios are skipped and not counted, so the index counts radios
        // only. For example, with radio, static, radio and the second radio checked, the value is
        // 1.
        if (!(::SendMessage(*it, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (exchange->m_bSaveAndValidate) {
            if (value == -1 && ::SendMessage(*it, BM_GETCHECK, 0, 0) != 0)
                value = index;
        } else {
            ::SendMessage(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}
