#pragma once

// The batch delete dialog: the catalogue's tools of one group in a list
// with check boxes; 删除 puts the ticked ids into the delete list and asks
// the panel to delete them. Modal, on the user-interface thread.

#include "platform/framework/controls/ControlWrappers.h"
#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"

namespace toolpanel {
class PanelDialogOwner;
}

class CBatchDeleteDlg : public CSkinDialog {
public:
    static constexpr UINT TemplateId = 12001;
    static constexpr int DeleteButtonId = 12001;
    static constexpr int SelectAllId = 12002;
    static constexpr int TreeId = 12004;
    static constexpr int CloseButtonId = 12008;

    CBatchDeleteDlg(toolpanel::PanelDialogOwner& owner, int group, CWnd* parent);

    void ApplySkin(BOOL repaint);
    void FillTree();
    void DrawOverlay(CDC* dc) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

    void OnSelectAll();
    void OnTreeClick(NMHDR* header, LRESULT* result);
    void OnDelete();
    void OnClose();
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);

private:
    toolpanel::PanelDialogOwner& m_owner;
    CSkinButtonEx m_closeButton;
    CSkinButtonEx m_deleteButton;
    CTreeCtrl m_tree;
    int m_selectAll = 0;
    int m_group;

    DECLARE_MESSAGE_MAP()
};
