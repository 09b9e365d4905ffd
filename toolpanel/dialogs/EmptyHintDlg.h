#pragma once

// The hint in the middle of an empty tool list: "您可以 添加本地软件 或
// 下载服务器上的工具", whose two links ask the panel to add a local program
// or to show the server's tools. A child of the grid without a skin or a
// background of its own: the grid's painting shows through it. UI-thread
// class.

#include "platform/framework/dialogs/CDialog.h"
#include "skin/controls/Hyperlink.h"

namespace toolpanel {
class PanelDialogOwner;
}

class CEmptyHintDlg : public CDialog {
public:
    static constexpr UINT TemplateId = 12044;
    static constexpr int LocalLinkId = 12029;
    static constexpr int ServerLinkId = 12030;
    // The link's wParam of `WM_TOOL_HINT_LINK`.
    static constexpr WPARAM AddLocalProgram = 1;
    static constexpr WPARAM ShowServerTools = 2;

    // The window is made later, with Create(TemplateId, grid).
    CEmptyHintDlg(toolpanel::PanelDialogOwner& owner, CWnd* parent);

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    BOOL OnEraseBkgnd(CDC* dc);
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);

private:
    toolpanel::PanelDialogOwner& m_owner;
    CHyperlink m_serverLink;
    CHyperlink m_localLink;

    DECLARE_MESSAGE_MAP()
};
