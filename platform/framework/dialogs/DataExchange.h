#pragma once

// Dialog data exchange: DoDataExchange lists one DDX_* call per control;
// UpdateData(FALSE) writes the members into the controls, UpdateData(TRUE)
// reads them back.

#include "platform/framework/core/CWnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);

    // The control `id` of the dialog; null (and the exchange marked failed)
    // when there is none.
    HWND PrepareCtrl(int id);
    bool Failed() const { return m_failed; }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

private:
    bool m_failed = false;
};

// Subclasses the template control onto `control` the first time (its
// PreSubclassWindow runs; its default processing is the control's own
// procedure).
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
// The check state of a check box (BM_GETCHECK / BM_SETCHECK).
void DDX_Check(CDataExchange* exchange, int id, int& value);
// The index of the checked radio button of the group that starts at `id`
// (the radios up to the next WS_GROUP control), -1 when none is checked;
// writing -1 unchecks them all. Radio buttons are the controls whose
// WM_GETDLGCODE answers DLGC_RADIOBUTTON.
void DDX_Radio(CDataExchange* exchange, int id, int& value);
