#pragma once

// The tool update dialog: the catalogue's tools of one group that have a
// newer version, all ticked; optional upgrades can be unticked, forced ones
// stay ticked. 更新 puts the ticked ids into the upgrade list and asks the
// panel to install them. Modal, on the user-interface thread.

#include "platform/framework/controls/ControlWrappers.h"
#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"

namespace toolpanel {
class PanelDialogOwner;
}

class CToolUpgradeDlg : public CSkinDialog {
public:
    static constexpr UINT TemplateId = 12002;
    static constexpr int SelectAllId = 12002;
    static constexpr int UpdateButtonId = 12006;
    static constexpr int TreeId = 12007;
    static constexpr int CloseButtonId = 12008;

    CToolUpgradeDlg(toolpanel::PanelDialogOwner& owner, int group, CWnd* parent);

    void ApplySkin();
    void FillTree();
    void RefreshButtonBackground(CDC* dc);
    void DrawOverlay(CDC* dc) override { RefreshButtonBackground(dc); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

    void OnSelectAll();
    void OnTreeClick(NMHDR* header, LRESULT* result);
    void OnUpdate();
    void OnClose();
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);

private:
    bool IsForced(int32_t toolId) const;

    toolpanel::PanelDialogOwner& m_owner;
    CSkinButtonEx m_updateButton;
    CSkinButtonEx m_closeButton;
    CTreeCtrl m_tree;
    int m_selectAll = 0;
    int m_group;

    DECLARE_MESSAGE_MAP()
};
