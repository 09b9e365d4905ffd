/*
 * Runs the download-line question as a modal skinned dialog. The constructor sets up the prompt
 * skin. OnInitDialog calls the opened callback, loads the stored choice into the radio group and
 * the remember box, skins the dialog and places its buttons. OK, Cancel and the close button each
 * write SetConfig.ini in the module folder before ending the dialog, while the kCloseUnanswered
 * message ends it without writing anything. Clicking the remember box writes the prompt setting at
 * once.
 */
#include "toolpanel/install/DownloadLineDlg.h"

#include "platform/files/ProfileApi.h"
#include "platform/framework/dialogs/DataExchange.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/dialogs/PromptDialogSkin.h"
#include "toolpanel/dialogs/TransparentControls.h"

#include <utility>

namespace {

// First button of the radio group; DDX_Radio gives the checked button's offset from it, or -1 when
// none is checked.
constexpr int IDC_LINE_FIRST = 12015;
constexpr int IDC_REMEMBER = 12018;
constexpr int IDC_CLOSE = 12008;
constexpr UINT IDS_TITLE = 21;

constexpr const char* kSection = "RoutineSet";

} // namespace

// Every control-colour message from WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC is routed to
// OnCtlColorTransparent.
BEGIN_MESSAGE_MAP(CDownloadLineDlg, CSkinDialog)
::platform::framework::MessageRangeEntry(WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC,
    &::platform::framework::CallCtlColor<&CDownloadLineDlg::OnCtlColorTransparent>),
ON_BN_CLICKED(IDC_REMEMBER, &CDownloadLineDlg::OnRememberClicked)
ON_BN_CLICKED(IDC_CLOSE, &CDownloadLineDlg::OnClose)
ON_MESSAGE(CDownloadLineDlg::kCloseUnanswered, &CDownloadLineDlg::OnCloseUnanswered)
END_MESSAGE_MAP()

CDownloadLineDlg::CDownloadLineDlg(toolpanel::ToolCatalogue& catalogue, int captionHeight, std::function<void(HWND)> opened)
    : CSkinDialog(IDD, nullptr)
    , m_catalogue(catalogue)
    , m_opened(std::move(opened))
{
    toolpanel::SetUpPromptDialog(*this, IDS_TITLE, captionHeight);
}

void CDownloadLineDlg::DoDataExchange(CDataExchange* exchange)
{
    CSkinDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_CLOSE, m_closeButton);
    DDX_Control(exchange, IDOK, m_okButton);
    DDX_Control(exchange, IDCANCEL, m_cancelButton);
    DDX_Check(exchange, IDC_REMEMBER, m_nRemember);
    DDX_Radio(exchange, IDC_LINE_FIRST, m_nLineIndex);
}

BOOL CDownloadLineDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    if (m_opened)
        m_opened(m_hWnd);
    ReadChoice();
    ApplySkin();
    LayoutButtons();
    return TRUE;
}

CString CDownloadLineDlg::SettingsFile() const
{
    return m_catalogue.ModuleFolder() + "SetConfig.ini";
}

void CDownloadLineDlg::WriteSetting(const char* key, int value) const
{
    CString text;
    text.Format("%d", value);
    WritePrivateProfileString(kSection, key, text, SettingsFile());
}

void CDownloadLineDlg::ReadChoice()
{
    // With nothing stored, the remember box starts checked and the first line is chosen.
    m_nRemember = static_cast<int>(GetPrivateProfileInt(kSection, "DownloadSelectRememberChoice", 1, SettingsFile()));
    const int line = static_cast<int>(GetPrivateProfileInt(kSection, "DownloadLineIndex", 0, SettingsFile()));
    // A stored index that names no line selects the first.
    m_nLineIndex = line >= 0 && line <= 2 ? line : 0;
    UpdateData(FALSE);
}

void CDownloadLineDlg::ApplySkin()
{
    toolpanel::PromptSkin skin;
    skin.captionHeight = m_nCaptionHeight;
    skin.moduleFolder = m_catalogue.ModuleFolder();
    toolpanel::ApplyPromptSkin(*this, skin, m_closeButton, { &m_okButton, &m_cancelButton });
}

void CDownloadLineDlg::LayoutButtons()
{
    for (CSkinButtonEx* button : { &m_okButton, &m_cancelButton }) {
        CString caption;
        button->GetWindowText(caption);
        toolpanel::SetPromptButtonCaption(*button, caption);
        button->SetWindowText("");
    }
    // Both buttons sit 5 pixels above the dialog's bottom edge, OK at x 45 and Cancel at x 140: a
    // 200-pixel-high dialog with a 30-pixel OK button puts them at y = 165.
    const int y = toolpanel::WindowSize(*this).cy - toolpanel::WindowSize(m_okButton).cy - 5;
    m_okButton.SetWindowPos(nullptr, 45, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_cancelButton.SetWindowPos(nullptr, 140, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    toolpanel::PlaceCloseButton(*this, m_closeButton);
}

void CDownloadLineDlg::DrawOverlay(CDC* dc)
{
    for (CSkinButtonEx* button : { &m_closeButton, &m_okButton, &m_cancelButton }) {
        // A button whose window does not exist yet is skipped.
        if (button->GetSafeHwnd())
            button->SetParentBackground(dc);
    }
}

HBRUSH CDownloadLineDlg::OnCtlColorTransparent(CDC* dc, CWnd* window, UINT ctlColor)
{
    return toolpanel::TransparentCtlColor(dc, ctlColor, CSkinDialog::OnCtlColor(dc, window, ctlColor));
}

void CDownloadLineDlg::OnRememberClicked()
{
    UpdateData(TRUE);
    // A checked remember box turns the prompt off (0); an unchecked one turns it back on (1).
    WriteSetting("DownloadSelectPrompt", m_nRemember ? 0 : 1);
}

void CDownloadLineDlg::OnOK()
{
    UpdateData(TRUE);
    // No checked radio (-1), or any value outside 0..2, falls back to the first line.
    const int line = m_nLineIndex >= 0 && m_nLineIndex <= 2 ? m_nLineIndex : 0;
    WriteSetting("DownloadSelectPrompt", m_nRemember ? 0 : 1);
    WriteSetting("DownloadLineIndex", line);
    WriteSetting("DownloadSelectRememberChoice", m_nRemember);
    m_catalogue.SetCurrentDownloadLine(line);
    EndDialog(IDOK);
}

void CDownloadLineDlg::OnCancel()
{
    UpdateData(TRUE);
    WriteSetting("DownloadSelectPrompt", 1);
    WriteSetting("DownloadSelectRememberChoice", 1);
    EndDialog(IDCANCEL);
}

void CDownloadLineDlg::OnClose()
{
    OnCancel();
}

LRESULT CDownloadLineDlg::OnCloseUnanswered(WPARAM, LPARAM)
{
    EndDialog(IDCANCEL);
    return 0;
}
