#pragma once

// The in-place edit the grid moves over an item's name when the user
// renames a tool. It grows with the text as the user types (6 pixels a
// byte, never narrower than the minimum the grid gives it) and hands the
// text back to the grid with the rename message on Enter, on losing the
// focus and on deactivation, hiding itself each time. Esc does nothing.
//
// User-interface thread only.

#include "platform/framework/controls/ControlWrappers.h"
#include "platform/framework/gdi/CGdiObject.h"

class CRenameEdit : public CEdit {
public:
    CRenameEdit();
    ~CRenameEdit() override;

    void SetMinWidth(int width) { m_minWidth = width; }
    int GetMinWidth() const { return m_minWidth; }

    // Enter commits and hides the edit; the key still goes on to it.
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnChar(UINT character, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* next);
    // Only top-level windows are activated; the entry serves an edit that
    // is told of it all the same.
    void OnActivate(UINT state, CWnd* other, BOOL minimized);

    DECLARE_MESSAGE_MAP()

private:
    // The rename message to the grid, then the edit hidden.
    void Commit();

    CFont m_font;
    int m_minWidth = 0;
};

// The registered message the edit sends its parent (wParam 0, lParam 0).
UINT RenameItemMessage();
