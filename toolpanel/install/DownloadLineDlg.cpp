#include "toolpanel/install/DownloadLineDlg.h"

#include "platform/base/CodePage.h"
#include "platform/files/ProfileApi.h"
#include "platform/framework/dialogs/DataExchange.h"
#include "platform/framework/gdi/CDC.h"
#include "platform/gfx/Gdi.h"
#include "toolpanel/ToolCatalogue.h"

#include <utility>

namespace {

constexpr int IDC_LINE_FIRST = 12015;
constexpr int IDC_REMEMBER = 12018;
constexpr int IDC_CLOSE = 12008;
constexpr UINT IDS_TITLE = 21;

// The built-in images.
constexpr UINT IDB_BACKGROUND = 12007;
constexpr UINT IDB_TITLE_ICON = 12008;
constexpr UINT IDB_BUTTON_STRIP = 12009;
constexpr UINT IDB_CLOSE_NORMAL = 12010;
constexpr UINT IDB_CLOSE_HOVER = 12011;
constexpr UINT IDB_CLOSE_PRESSED = 12012;
constexpr UINT IDB_CLOSE_DISABLED = 12013;

constexpr const char* kSection = "RoutineSet";

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

SIZE SizeOf(CWnd& window)
{
    RECT rect {};
    window.GetWindowRect(&rect);
    return SIZE { rect.right - rect.left, rect.bottom - rect.top };
}

} // namespace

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
    AddText(Text(IDS_TITLE), GBK("宋体"), 0xFFFFFFFF, 28, 8, 10, TRUE);
    SetCaptionHeight(captionHeight);
    SetRoundCorners(7, 7, 5, 5);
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
    m_nRemember = static_cast<int>(GetPrivateProfileInt(kSection, "DownloadSelectRememberChoice", 1, SettingsFile()));
    const int line = static_cast<int>(GetPrivateProfileInt(kSection, "DownloadLineIndex", 0, SettingsFile()));
    // A stored index that names no line selects the first.
    m_nLineIndex = line >= 0 && line <= 2 ? line : 0;
    UpdateData(FALSE);
}

void CDownloadLineDlg::ApplySkin()
{
    const int skin = static_cast<int>(GetPrivateProfileInt("SkinSet", "SkinIndex", 0, SettingsFile()));
    const CString png("PNG");
    AddPieceFromResource(IDB_BACKGROUND, png, m_nCaptionHeight, TRUE, RECT { 0, 0, 0, 0 }, 0);
    AddImage(IDB_TITLE_ICON, png, 3, 0, 0);
    m_closeButton.SetImagesFromResources(IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED, png, TRUE,
        FALSE);
    for (CSkinButtonEx* button : { &m_okButton, &m_cancelButton })
        button->SetImageFromResource(IDB_BUTTON_STRIP, png, 4, TRUE, FALSE, FALSE, 0, -1);
    if (skin == 0)
        return;
    CString folder;
    folder.Format("%straviktools\\Skin\\Skin%d\\", m_catalogue.ModuleFolder().GetString(), skin);
    AddPieceFromFile(folder + "General\\PopupBoxBk.png", m_nCaptionHeight, TRUE, RECT { 0, 0, 0, 0 }, 0);
    m_closeButton.SetNormalImageFromFile(folder + "General\\Close_Normal.png", TRUE, FALSE);
    for (CSkinButtonEx* button : { &m_okButton, &m_cancelButton })
        button->SetImageFromFile(folder + "General\\BoxBtn_S.png", 4, TRUE, FALSE, FALSE, 0, -1);
}

void CDownloadLineDlg::LayoutButtons()
{
    RECT client {};
    GetClientRect(&client);
    for (CSkinButtonEx* button : { &m_okButton, &m_cancelButton }) {
        const SIZE size = SizeOf(*button);
        CString caption;
        button->GetWindowText(caption);
        SkinTextElement text;
        text.text = caption;
        text.fontFace = GBK("宋体");
        text.size = 10;
        text.colour = 0xFF000000;
        text.width = static_cast<float>(size.cx);
        text.height = static_cast<float>(size.cy);
        text.alignment = SkinAlignMiddle | SkinAlignCenter;
        button->SetStateTexts(text, text, text, text);
        button->SetWindowText("");
    }
    const SIZE button = SizeOf(m_okButton);
    const int y = client.bottom - button.cy - 5;
    m_okButton.SetWindowPos(nullptr, 45, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_cancelButton.SetWindowPos(nullptr, 140, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const SIZE close = SizeOf(m_closeButton);
    m_closeButton.SetWindowPos(nullptr, client.right - close.cx - 1, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_closeButton.SetWindowText("");
}

void CDownloadLineDlg::DrawOverlay(CDC* dc)
{
    for (CSkinButtonEx* button : { &m_closeButton, &m_okButton, &m_cancelButton }) {
        if (button->GetSafeHwnd())
            button->SetParentBackground(dc);
    }
}

HBRUSH CDownloadLineDlg::OnCtlColorTransparent(CDC* dc, CWnd* window, UINT ctlColor)
{
    if (ctlColor == CTLCOLOR_BTN || ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    return CSkinDialog::OnCtlColor(dc, window, ctlColor);
}

void CDownloadLineDlg::OnRememberClicked()
{
    UpdateData(TRUE);
    WriteSetting("DownloadSelectPrompt", m_nRemember ? 0 : 1);
}

void CDownloadLineDlg::OnOK()
{
    UpdateData(TRUE);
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
