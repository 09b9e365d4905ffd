#pragma once

// The share dialog: a tool's name and the address of its page on the tools
// web site; 复制 puts the address on the clipboard as text, shows a red
// notice and closes the dialog 0.8 s later. Modal, on the user-interface
// thread.

#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"

#include <cstdint>

namespace toolpanel {
class PanelDialogOwner;

// "http://" + host + "/ToolsList/Tool<id>.shtml".
CString ToolPageAddress(const CString& siteHost, int32_t toolId);
// The address as the dialog shows it: broken onto a second line after its
// first 40 characters when it is longer.
CString BrokenToolPageAddress(const CString& address);
} // namespace toolpanel

class CShareToolDlg : public CSkinDialog {
public:
    static constexpr UINT TemplateId = 12005;
    static constexpr int CloseButtonId = 12008;
    static constexpr int NameId = 12010;
    static constexpr int AddressId = 12011;
    static constexpr int NoticeId = 12012;
    static constexpr int CopyButtonId = 12013;
    static constexpr UINT_PTR CloseTimerId = 0;
    static constexpr UINT CloseDelayMs = 800;

    CShareToolDlg(toolpanel::PanelDialogOwner& owner, int32_t toolId, CWnd* parent);

    void ApplySkin(BOOL repaint);
    void LayoutControls();
    void DrawOverlay(CDC* dc) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

    void OnClose();
    void OnCopy();
    void OnTimer(UINT_PTR id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);

private:
    // Hands the text over as CF_TEXT; false, with nothing copied, when the
    // clipboard cannot be opened or emptied or the block not made.
    bool CopyToClipboard(const CString& text);
    void SetItemText(int id, const CString& text);

    toolpanel::PanelDialogOwner& m_owner;
    CSkinButtonEx m_copyButton;
    CSkinButtonEx m_closeButton;
    int32_t m_toolId;

    DECLARE_MESSAGE_MAP()
};
