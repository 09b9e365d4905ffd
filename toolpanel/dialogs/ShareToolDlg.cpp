/*
 * Share dialog and the two address helpers it shows. The constructor sets the title and caption.
 * OnInitDialog tells the owner the dialog opened, fixes the size at 280×150, skins the dialog and
 * lays it out, which also fills the name and the broken address. Copy reads the address back from
 * its static, joins it onto one line and puts it on the clipboard. Only when that works does it
 * show the red notice and start the timer whose tick closes the dialog with OK.
 */
#include "toolpanel/dialogs/ShareToolDlg.h"

#include "platform/framework/dialogs/DataExchange.h"
#include "platform/gfx/GlobalMemory.h"
#include "platform/window/dragdrop/Clipboard.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/dialogs/PanelDialogOwner.h"
#include "toolpanel/dialogs/PromptDialogSkin.h"

#include <cstring>

namespace {

constexpr UINT kTitleText = 11;
constexpr UINT kCopyText = 9;
constexpr UINT kCopiedText = 10;
// Number of characters the address static shows before its line break; an address of 40 characters
// or fewer stays on one line.
constexpr int kAddressLineLength = 40;
// COLORREF is 0x00BBGGRR, so the copied notice is pure red and the other statics are light grey.
constexpr COLORREF kNoticeColour = 0x0000FF;
constexpr COLORREF kTextColour = 0xABABAB;

} // namespace

namespace toolpanel {

CString ToolPageAddress(const CString& siteHost, int32_t toolId)
{
    CString address;
    // For example, tool id 42 gives an address ending in "/ToolsList/Tool42.shtml" after the host.
    address.Format("http://%s/ToolsList/Tool%d.shtml", siteHost.GetString(), toolId);
    return address;
}

CString BrokenToolPageAddress(const CString& address)
{
    if (address.GetLength() <= kAddressLineLength)
        return address;
    // A 55-character address becomes its first 40 characters, then "\r\n", then the remaining 15.
    return address.Left(kAddressLineLength) + "\r\n" + address.Mid(kAddressLineLength);
}

} // namespace toolpanel

BEGIN_MESSAGE_MAP(CShareToolDlg, CSkinDialog)
ON_BN_CLICKED(CShareToolDlg::CloseButtonId, &CShareToolDlg::OnClose)
ON_BN_CLICKED(CShareToolDlg::CopyButtonId, &CShareToolDlg::OnCopy)
ON_WM_TIMER()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CShareToolDlg::CShareToolDlg(toolpanel::PanelDialogOwner& owner, int32_t toolId, CWnd* parent)
    : CSkinDialog(TemplateId, parent)
    , m_owner(owner)
    , m_toolId(toolId)
{
    toolpanel::SetUpPromptDialog(*this, kTitleText, owner.PromptCaptionHeight());
}

void CShareToolDlg::DoDataExchange(CDataExchange* exchange)
{
    CSkinDialog::DoDataExchange(exchange);
    DDX_Control(exchange, CopyButtonId, m_copyButton);
    DDX_Control(exchange, CloseButtonId, m_closeButton);
}

BOOL CShareToolDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_owner.NotifyDialogOpened(m_hWnd);
    // The size is fixed before the layout because LayoutControls places every control from the
    // dialog's current WindowSize.
    SetWindowPos(nullptr, 0, 0, 280, 150, SWP_NOMOVE | SWP_NOZORDER);
    ApplySkin(FALSE);
    LayoutControls();
    return TRUE;
}

void CShareToolDlg::ApplySkin(BOOL repaint)
{
    toolpanel::PromptSkin skin;
    skin.captionHeight = m_owner.PromptCaptionHeight();
    skin.moduleFolder = m_owner.Catalogue().ModuleFolder();
    toolpanel::ApplyPromptSkin(*this, skin, m_closeButton, { &m_copyButton });
    if (repaint)
        Invalidate(TRUE);
}

void CShareToolDlg::LayoutControls()
{
    toolpanel::SetPromptButtonCaption(m_copyButton, toolpanel::ModuleText(kCopyText));
    const SIZE size = toolpanel::WindowSize(*this);
    toolpanel::PlaceCloseButton(*this, m_closeButton);
    const SIZE copy = toolpanel::WindowSize(m_copyButton);
    // Measured from the bottom-right corner: a 60×24 button in the 280×150 dialog lands at (210,
    // 123), 10 pixels from the right edge and 3 from the bottom.
    m_copyButton.SetWindowPos(nullptr, size.cx - copy.cx - 10, size.cy - copy.cy - 3, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER);
    const struct {
        int id;
        int y;
        int height;
    } statics[] = { { NameId, 38, 15 }, { AddressId, 63, 34 }, { NoticeId, 100, 15 } };
    for (const auto& placed : statics) {
        if (CWnd* text = GetDlgItem(placed.id))
            text->SetWindowPos(nullptr, 18, placed.y, size.cx - 40, placed.height, SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    SetItemText(NameId, m_owner.Catalogue().GetToolName(m_toolId));
    const CString address = toolpanel::ToolPageAddress(m_owner.ToolsSiteHost(), m_toolId);
    SetItemText(AddressId, toolpanel::BrokenToolPageAddress(address));
}

void CShareToolDlg::SetItemText(int id, const CString& text)
{
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

void CShareToolDlg::OnClose()
{
    OnCancel();
}

void CShareToolDlg::OnCopy()
{
    CString text;
    if (CWnd* address = GetDlgItem(AddressId))
        address->GetWindowText(text);
    // Removes the break that BrokenToolPageAddress inserted, so the clipboard receives the address
    // as one line.
    text.Replace("\r\n", "");
    // On failure there is no notice and no timer, and the dialog stays open.
    if (!CopyToClipboard(text))
        return;
    SetItemText(NoticeId, toolpanel::ModuleText(kCopiedText));
    SetTimer(CloseTimerId, CloseDelayMs, nullptr);
}

bool CShareToolDlg::CopyToClipboard(const CString& text)
{
    if (!::OpenClipboard(m_hWnd))
        return false;
    bool copied = false;
    if (::EmptyClipboard()) {
        // The extra byte is the terminating NUL that CF_TEXT requires; the CString's bytes are
        // copied as they are.
        const size_t size = static_cast<size_t>(text.GetLength()) + 1;
        if (HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, size)) {
            if (void* bytes = GlobalLock(block)) {
                std::memcpy(bytes, text.GetString(), size);
                GlobalUnlock(block);
                copied = ::SetClipboardData(CF_TEXT, block) != nullptr;
            }
            // Once SetClipboardData succeeds, the clipboard owns the block, so it is freed only
            // when it was not handed over.
            if (!copied)
                GlobalFree(block);
        }
    }
    ::CloseClipboard();
    return copied;
}

void CShareToolDlg::OnTimer(UINT_PTR id)
{
    if (id == CloseTimerId) {
        // The timer is killed first so that it cannot fire again while OnOK ends the modal loop.
        KillTimer(CloseTimerId);
        OnOK();
    }
    Default();
}

HBRUSH CShareToolDlg::OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor)
{
    HBRUSH brush = CSkinDialog::OnCtlColor(dc, window, ctlColor);
    const bool notice = window && window->GetDlgCtrlID() == NoticeId;
    // Controls that are neither the notice nor static-coloured keep the base class's brush.
    if (!notice && ctlColor != CTLCOLOR_STATIC)
        return brush;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(notice ? kNoticeColour : kTextColour);
    // The null brush together with transparent mode lets the skin show through behind the text.
    return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CShareToolDlg::DrawOverlay(CDC* dc)
{
    // Gives each button the dialog's drawing context as its background. Buttons without a window
    // are skipped, because DrawOverlay can run before DoDataExchange has attached them.
    for (CSkinButtonEx* button : { &m_closeButton, &m_copyButton }) {
        if (button->GetSafeHwnd())
            button->SetParentBackground(dc);
    }
}
