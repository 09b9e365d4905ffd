#pragma once

// The tool panel: a borderless child dialog inside the host's main window
// that holds the icon grid of the user's tools and the empty-list hint. It
// turns what the user does in the grid into actions on tools, shows the
// progress and states that workers report, tells the host when the list
// changed, and runs the start-up actions after the first load.
//
// On the host's user-interface thread. Workers reach it only by messages
// to its window (toolpanel/PanelMessages.h) and through the members that
// say they are thread-safe; `DestroyWindow` stops and waits for every
// worker first (the panel's own and the tool work's), so none outlives the
// panel.

#include "platform/framework/dialogs/CDialog.h"
#include "toolpanel/dialogs/CollectionSyncOwner.h"
#include "toolpanel/dialogs/EmptyHintDlg.h"
#include "toolpanel/grid/ToolGridCtrl.h"
#include "toolpanel/install/ToolWork.h"
#include "toolpanel/install/ToolWorkers.h"
#include "toolpanel/panel/PanelStrings.h"

#include <atomic>
#include <memory>
#include <vector>

class CNewMenu;

class CToolPanelDlg : public CDialog, public toolpanel::CollectionSyncOwner {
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

    // Starts the start-up load: the list, then the start-up actions. FALSE
    // when no worker could start.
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
    void SendListToHost() override;

    // toolpanel::PanelDialogOwner.
    toolpanel::ToolCatalogue& Catalogue() override;
    HWND PanelWindow() const override { return m_hWnd; }
    void NotifyDialogOpened(HWND dialog) override;
    int PromptCaptionHeight() const override;
    CString ToolsSiteHost() const override;
    // toolpanel::CollectionSyncOwner.
    toolpanel::UserListAccount Account() const override;
    toolpanel::UserListService Service() const override;
    void ClearList() override;
    void StartWorker(std::function<void()> work) override;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;
    void OnCancel() override;

    void OnSize(UINT kind, int width, int height);
    void OnTimer(UINT_PTR id);
    LRESULT OnDeleteSelected(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpgradeSelected(WPARAM wParam, LPARAM lParam);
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
    void OnRenameCommand();
    void OnDeleteCommand();
    void OnDeletePackageCommand();
    void OnUninstallCommand();
    void OnDetailsCommand();
    void OnShortcutCommand();
    void OnAddToolCommand();
    void OnBatchDeleteCommand();
    void OnShareCommand();

    DECLARE_MESSAGE_MAP()

private:
    void ReadAutoLogin();
    void CreateGrid();
    void CenterHint();

    // Grid items.
    void AddGridItem(int toolId);
    void AddItemAtFront(int toolId);
    void SaveOrder();

    // What a click on an item does.
    void OpenItem(int toolId, int zone);
    void PromptForUpgrade(int toolId, int upgradeKind);

    // The context menus and what they need.
    void ShowItemMenu(int toolId);
    void ShowListMenu();
    void TrackMenu(CNewMenu& menu);
    void AddLocalToolByDialog();
    // The pressed button of a skinned box owned by the panel; 0 when none
    // could be shown.
    int ShowBox(PanelString text, int width, int height);

    // The worker bodies.
    void LoadAll(LPARAM loadNumber);
    void RunShortcutStart();
    void RunHiddenStart();
    void DeleteSelected(std::vector<int32_t> ids);

    CToolGridCtrl m_grid;
    // The grid index and tool id of the last grid notification; menu
    // commands act on the id, which cannot move as the grid changes.
    int m_currentItem = -1;
    int m_currentToolId = 0;
    std::unique_ptr<CEmptyHintDlg> m_hint;
    // Only catalogue tools of this group are shown.
    const int m_group = 0;
    // Items a load posts carry its number; those of a load that a newer
    // one replaced are dropped.
    std::atomic<LPARAM> m_loadNumber { 0 };
    // Made with the window, which the tool work reports to.
    std::unique_ptr<toolpanel::ToolWork> m_work;
    toolpanel::ToolWorkers m_workers;
};
