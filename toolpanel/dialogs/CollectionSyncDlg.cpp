/*
 * Asks whether to merge, overwrite or give up, and runs the chosen action as a SyncJob on the
 * owner's worker. The dialog and the worker share only the job, through shared_ptr copies, and its
 * abandoned flag. The worker answers with messages handled here: the progress range, the progress,
 * hiding, and a sent request to empty the list. Giving up, closing or destroying the dialog sets
 * abandoned. The worker posts WM_CLOSE when it is done.
 */
#include "toolpanel/dialogs/CollectionSyncDlg.h"

#include "platform/base/CodePage.h"
#include "platform/framework/dialogs/DataExchange.h"
#include "platform/window/controls/CommonControls.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/dialogs/CollectionSyncJob.h"
#include "toolpanel/dialogs/CollectionSyncOwner.h"
#include "toolpanel/dialogs/PromptDialogSkin.h"

namespace {

constexpr UINT kTitleText = 24;
constexpr UINT kUploadQuestion = 22;
constexpr UINT kDownloadQuestion = 23;
// Pixels between neighbouring bottom buttons.
constexpr int kButtonGap = 10;

} // namespace

BEGIN_MESSAGE_MAP(CCollectionSyncDlg, CSkinDialog)
ON_BN_CLICKED(CCollectionSyncDlg::MergeButtonId, &CCollectionSyncDlg::OnMerge)
ON_BN_CLICKED(CCollectionSyncDlg::OverwriteButtonId, &CCollectionSyncDlg::OnOverwrite)
ON_BN_CLICKED(CCollectionSyncDlg::GiveUpButtonId, &CCollectionSyncDlg::OnGiveUp)
ON_BN_CLICKED(CCollectionSyncDlg::CloseButtonId, &CCollectionSyncDlg::OnGiveUp)
ON_MESSAGE(toolpanel::WM_SYNC_SHOW_PROGRESS, &CCollectionSyncDlg::OnShowProgress)
ON_MESSAGE(toolpanel::WM_SYNC_PROGRESS, &CCollectionSyncDlg::OnProgress)
ON_MESSAGE(toolpanel::WM_SYNC_HIDE, &CCollectionSyncDlg::OnHide)
ON_MESSAGE(toolpanel::WM_SYNC_CLEAR_LIST, &CCollectionSyncDlg::OnClearList)
END_MESSAGE_MAP()

CCollectionSyncDlg::CCollectionSyncDlg(toolpanel::CollectionSyncOwner& owner, int mode, CWnd* parent)
    : CSkinDialog(TemplateId, parent)
    , m_owner(owner)
    , m_mode(mode)
{
    toolpanel::SetUpPromptDialog(*this, kTitleText, owner.PromptCaptionHeight());
}

// A worker still running holds only the job; it finds the window gone.
CCollectionSyncDlg::~CCollectionSyncDlg()
{
    if (m_job)
        m_job->abandoned = true;
}

void CCollectionSyncDlg::DoDataExchange(CDataExchange* exchange)
{
    CSkinDialog::DoDataExchange(exchange);
    DDX_Control(exchange, ProgressId, m_progress);
    DDX_Control(exchange, MergeButtonId, m_mergeButton);
    DDX_Control(exchange, OverwriteButtonId, m_overwriteButton);
    DDX_Control(exchange, GiveUpButtonId, m_giveUpButton);
    DDX_Control(exchange, CloseButtonId, m_closeButton);
}

BOOL CCollectionSyncDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_owner.NotifyDialogOpened(m_hWnd);
    // The window gets 270 by 160 before LayoutControls reads its size.
    SetWindowPos(nullptr, 0, 0, 270, 160, SWP_NOMOVE | SWP_NOZORDER);
    ApplySkin();
    LayoutControls();
    return TRUE;
}

void CCollectionSyncDlg::ApplySkin()
{
    toolpanel::PromptSkin skin;
    skin.captionHeight = m_owner.PromptCaptionHeight();
    skin.backgroundDrawMode = 1;
    skin.moduleFolder = m_owner.Catalogue().ModuleFolder();
    toolpanel::ApplyPromptSkin(*this, skin, m_closeButton, { &m_mergeButton, &m_overwriteButton, &m_giveUpButton });
}

void CCollectionSyncDlg::LayoutControls()
{
    const SIZE size = toolpanel::WindowSize(*this);
    toolpanel::PlaceCloseButton(*this, m_closeButton);
    const SIZE button = toolpanel::WindowSize(m_mergeButton);
    // The buttons sit at x = 23, 23 + w + 10 and 23 + 2(w + 10). For a button 70 wide that is 23,
    // 103 and 183, and for 25 high y = 160 − 25 − 5 = 130.
    int x = 23;
    for (CSkinButtonEx* bottom : { &m_mergeButton, &m_overwriteButton, &m_giveUpButton }) {
        bottom->SetWindowPos(nullptr, x, size.cy - button.cy - 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        x += button.cx + kButtonGap;
        // The template's caption is read back and set again as skin text, so the skinned button
        // draws it.
        CString caption;
        bottom->GetWindowText(caption);
        toolpanel::SetPromptButtonCaption(*bottom, caption);
    }
    // The progress bar is 15 pixels in from each side, so its width is the window width minus 30.
    m_progress.SetWindowPos(nullptr, 15, 95, size.cx - 30, 18, SWP_NOZORDER);

    SkinTextElement question;
    // Any mode other than Upload gets the download question.
    question.text = toolpanel::ModuleText(m_mode == Upload ? kUploadQuestion : kDownloadQuestion);
    question.fontFace = GBK("宋体");
    question.size = 10.0f;
    question.colour = 0xFF000000;
    question.x = 15;
    question.y = 50;
    question.width = static_cast<float>(size.cx - 30);
    question.height = 50;
    question.alignment = 3;
    InsertText(question);
}

void CCollectionSyncDlg::OnMerge()
{
    Start(true);
}

void CCollectionSyncDlg::OnOverwrite()
{
    Start(false);
}

// One action per dialog: both buttons go grey as it starts.
void CCollectionSyncDlg::Start(bool merge)
{
    if (m_job)
        return;
    m_mergeButton.EnableWindow(FALSE);
    m_overwriteButton.EnableWindow(FALSE);
    using toolpanel::SyncAction;
    // Any mode other than Download selects an upload action.
    const SyncAction action = m_mode == Download ? (merge ? SyncAction::DownloadMerge : SyncAction::DownloadOverwrite)
                                                 : (merge ? SyncAction::UploadMerge : SyncAction::UploadOverwrite);
    m_job = std::make_shared<toolpanel::SyncJob>(m_owner, m_hWnd, action);
    // The lambda holds its own copy of the shared_ptr, so the job outlives the dialog while the
    // worker runs.
    m_owner.StartWorker([job = m_job] { toolpanel::RunSyncJob(*job); });
}

void CCollectionSyncDlg::OnGiveUp()
{
    OnCancel();
}

void CCollectionSyncDlg::OnCancel()
{
    // The flag is set before the window closes, so the worker's next check finds it.
    if (m_job)
        m_job->abandoned = true;
    CSkinDialog::OnCancel();
}

LRESULT CCollectionSyncDlg::OnShowProgress(WPARAM count, LPARAM)
{
    // The range runs from 0 to the tool count, and the position starts at 0.
    m_progress.SetRange(0, static_cast<short>(count));
    m_progress.SetPos(0);
    m_progress.ShowWindow(SW_SHOW);
    return 0;
}

LRESULT CCollectionSyncDlg::OnProgress(WPARAM done, LPARAM)
{
    m_progress.SetPos(static_cast<int>(done));
    return 0;
}

LRESULT CCollectionSyncDlg::OnHide(WPARAM, LPARAM)
{
    // Only hidden, so the worker's result box shows alone; the worker's WM_CLOSE ends the dialog
    // afterwards.
    ShowWindow(SW_HIDE);
    return 0;
}

LRESULT CCollectionSyncDlg::OnClearList(WPARAM, LPARAM)
{
    // The worker sends this message and waits. A 0 reply makes the download overwrite stop before
    // adding any tools; 1 is returned only after ClearList has emptied the catalogue and the grid
    // on this thread.
    if (m_job && m_job->abandoned)
        return 0;
    m_owner.ClearList();
    return 1;
}

void CCollectionSyncDlg::DrawOverlay(CDC* dc)
{
    // Each attached button gets the dialog's background painted behind it.
    for (CSkinButtonEx* button : { &m_mergeButton, &m_overwriteButton, &m_giveUpButton, &m_closeButton }) {
        if (button->GetSafeHwnd())
            button->SetParentBackground(dc);
    }
}
