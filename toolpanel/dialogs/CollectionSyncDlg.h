#pragma once

// The list synchronisation dialog: asks whether to merge the user's list
// with the server's (合并), to overwrite one with the other (覆盖) or to give
// up (放弃), in upload mode (the server's list is changed) or download mode
// (the user's list is changed). The chosen action runs on a worker, which
// closes the dialog when it is done.
//
// Modal, on the user-interface thread. The worker never touches the dialog
// object: it reaches the dialog only by messages to its window, which fail
// harmlessly once the window is gone. Closing the dialog while the worker
// waits for the server gives the action up: the worker then changes
// nothing and says nothing.

#include "platform/framework/controls/ControlWrappers.h"
#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"

#include <memory>

namespace toolpanel {
class CollectionSyncOwner;
struct SyncJob;
} // namespace toolpanel

class CCollectionSyncDlg : public CSkinDialog {
public:
    static constexpr UINT TemplateId = 12032;
    static constexpr int ProgressId = 12022;
    static constexpr int MergeButtonId = 12023;
    static constexpr int OverwriteButtonId = 12024;
    static constexpr int GiveUpButtonId = 12025;
    static constexpr int CloseButtonId = 12008;

    enum Mode {
        Upload = 0,
        Download = 1,
    };

    CCollectionSyncDlg(toolpanel::CollectionSyncOwner& owner, int mode, CWnd* parent);
    ~CCollectionSyncDlg() override;

    void DrawOverlay(CDC* dc) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnCancel() override;

    void OnMerge();
    void OnOverwrite();
    void OnGiveUp();
    LRESULT OnShowProgress(WPARAM count, LPARAM);
    LRESULT OnProgress(WPARAM done, LPARAM);
    LRESULT OnHide(WPARAM, LPARAM);
    LRESULT OnClearList(WPARAM, LPARAM);

private:
    void ApplySkin();
    void LayoutControls();
    void Start(bool merge);

    toolpanel::CollectionSyncOwner& m_owner;
    const int m_mode;
    CProgressCtrl m_progress;
    CSkinButtonEx m_mergeButton;
    CSkinButtonEx m_overwriteButton;
    CSkinButtonEx m_giveUpButton;
    CSkinButtonEx m_closeButton;
    std::shared_ptr<toolpanel::SyncJob> m_job;

    DECLARE_MESSAGE_MAP()
};
