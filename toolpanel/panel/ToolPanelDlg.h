#pragma once

// The tool panel: a borderless child dialog inside the host's main window
// that holds the icon grid of the user's tools and the empty-list hint. It
// turns what the user does in the grid into actions on tools, shows the
// progress and states that workers report, and tells the host when the
// list changed.
//
// On the host's user-interface thread. Workers reach it only by messages
// to its window (see PanelMessages.h); `DestroyWindow` stops and waits for
// every worker first, so none outlives the panel.

#include "platform/framework/dialogs/CDialog.h"
#include "toolpanel/grid/ToolGridCtrl.h"
#include "toolpanel/install/ToolWorkers.h"

#include <atomic>
#include <memory>

namespace toolpanel {
class ToolCatalogue;
}

class CToolPanelDlg : public CDialog {
public:
    static constexpr UINT TemplateId = 12000;
    static constexpr UINT HintTemplateId = 12044;
    static constexpr UINT GridId = 10000;
    // Fires once, 180 s after the panel was made: the upgrade list.
    static constexpr UINT_PTR UpgradeListTimer = 1;
    static constexpr UINT UpgradeListDelayMs = 180000;

    CToolPanelDlg();
    ~CToolPanelDlg() override;

    // The window from template 12000 as a hidden child of `parent`.
    BOOL CreatePanel(CWnd* parent);
    // Stops the panel's work, then destroys the grid and the panel.
    BOOL DestroyWindow() override;

    // The grid background for the skin in force; with `repaint` the panel
    // is drawn again.
    void ApplySkinColors(BOOL repaint);

    // Starts the start-up load: the list, then the command line's start-up
    // actions. FALSE when no worker could start.
    BOOL StartLoadAll();
    // Empties the catalogue and the grid and loads the list again.
    BOOL StartReload();

    // The install workers (ids in full; the exports mask theirs).
    void StartInstall(int32_t toolId, int installMode);
    void StartInstallAndRun(int32_t toolId, int installMode);

    // Fills the catalogue from the user's list and has the grid show it in
    // the user's order; for the load workers. Its items carry `loadNumber`.
    void LoadCollection(LPARAM loadNumber);
    // Tells the host the catalogue's tools ("id:GameId|..."); any thread.
    void SendListToHost();

    CToolGridCtrl& Grid() { return m_grid; }
    CWnd* Hint() { return m_hint.get(); }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;
    void OnCancel() override;

    void OnSize(UINT kind, int width, int height);
    void OnTimer(UINT_PTR id);
    LRESULT OnDownloadProgress(WPARAM wParam, LPARAM lParam);
    LRESULT OnRemoveItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnHintLink(WPARAM wParam, LPARAM lParam);
    LRESULT OnAddItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnItemState(WPARAM wParam, LPARAM lParam);
    LRESULT OnItemPaused(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnAddLocalPath(WPARAM wParam, LPARAM lParam);
    LRESULT OnRenameItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowHint(WPARAM wParam, LPARAM lParam);
    LRESULT OnListTextSeen(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    toolpanel::ToolCatalogue& Catalogue() const;
    void ReadAutoLogin();
    void CreateGrid();
    void CenterHint();

    // Grid items.
    void AddGridItem(int toolId);
    void AddItemAtFront(int toolId);
    void SaveOrder();

    void OpenItem(int toolId, int zone);

    // The worker bodies.
    void LoadAll(LPARAM loadNumber);

    CToolGridCtrl m_grid;
    // The grid index and tool id of the last grid notification; menu
    // commands act on the id, which cannot move as the grid changes.
    int m_currentItem = -1;
    int m_currentToolId = 0;
    std::unique_ptr<CDialog> m_hint;
    // Only catalogue tools of this group are shown.
    const int m_group = 0;
    // Items a load posts carry its number; those of a load that a newer
    // one replaced are dropped.
    std::atomic<LPARAM> m_loadNumber { 0 };
    toolpanel::ToolWorkers m_workers;
};
