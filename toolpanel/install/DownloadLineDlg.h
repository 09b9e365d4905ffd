#pragma once

// `CDownloadLineDlg`: the small skinned dialog that asks which download line
// a package download tries first, and whether to ask again. Its OK makes
// the choice the catalogue's current download line and stores it with the
// remember box in SetConfig.ini [RoutineSet]; Cancel and the close button
// store only that the question stays on.
//
// Shown modally without parent on the install worker that asks; that
// thread owns it.

#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"

#include <functional>

namespace toolpanel {
class ToolCatalogue;
}

class CDownloadLineDlg : public CSkinDialog {
public:
    static constexpr UINT IDD = 12031;
    // Posted to end the dialog without an answer (nothing is stored).
    static constexpr UINT kCloseUnanswered = WM_APP + 31;

    // `opened` runs once the dialog is initialised, with its window.
    CDownloadLineDlg(toolpanel::ToolCatalogue& catalogue, int captionHeight, std::function<void(HWND)> opened);

    HBRUSH OnCtlColorTransparent(CDC* dc, CWnd* window, UINT ctlColor);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnCancel() override;

    void ReadChoice();
    void ApplySkin();
    void LayoutButtons();
    void OnRememberClicked();
    void OnClose();
    LRESULT OnCloseUnanswered(WPARAM, LPARAM);
    void DrawOverlay(CDC* dc) override;

private:
    CString SettingsFile() const;
    void WriteSetting(const char* key, int value) const;

    toolpanel::ToolCatalogue& m_catalogue;
    std::function<void(HWND)> m_opened;
    CSkinButtonEx m_closeButton;
    CSkinButtonEx m_okButton;
    CSkinButtonEx m_cancelButton;
    int m_nRemember = 0;
    int m_nLineIndex = -1;

    DECLARE_MESSAGE_MAP()
};
