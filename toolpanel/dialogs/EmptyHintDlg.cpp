/*
 * A child dialog holding two hyperlinks; OnCommand turns a click on either into a
 * WM_TOOL_HINT_LINK post to the panel, carrying AddLocalProgram or ShowServerTools as wParam.
 * Skipping the background erase and making control colours transparent lets the grid's painting
 * show through.
 */
#include "toolpanel/dialogs/EmptyHintDlg.h"

#include "platform/framework/dialogs/DataExchange.h"
#include "platform/window/input/Input.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/dialogs/PanelDialogOwner.h"
#include "toolpanel/dialogs/TransparentControls.h"

namespace {

// The same colour is used for the normal, hover and visited states.
constexpr COLORREF kLinkColour = 0xCC6600;

} // namespace

BEGIN_MESSAGE_MAP(CEmptyHintDlg, CDialog)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CEmptyHintDlg::CEmptyHintDlg(toolpanel::PanelDialogOwner& owner, CWnd* parent)
    : CDialog(TemplateId, parent)
    , m_owner(owner)
{
}

void CEmptyHintDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, ServerLinkId, m_serverLink);
    DDX_Control(exchange, LocalLinkId, m_localLink);
}

BOOL CEmptyHintDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (CHyperlink* link : { &m_serverLink, &m_localLink }) {
        // OnCommand relies on the links' clicks reaching this dialog as commands.
        link->SetNotifyParent(1);
        link->SetHoverCursor(LoadCursor(nullptr, IDC_HAND));
        link->SetUnderline(TRUE, TRUE);
        link->SetColors(kLinkColour, kLinkColour, kLinkColour);
    }
    return TRUE;
}

BOOL CEmptyHintDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // Commands from other ids only pass to the base class; link clicks post to the panel and are
    // then passed on as well.
    if (id == LocalLinkId)
        ::PostMessage(m_owner.PanelWindow(), WM_TOOL_HINT_LINK, AddLocalProgram, 0);
    else if (id == ServerLinkId)
        ::PostMessage(m_owner.PanelWindow(), WM_TOOL_HINT_LINK, ShowServerTools, 0);
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CEmptyHintDlg::OnEraseBkgnd(CDC*)
{
    // Reporting the erase as done leaves the grid's pixels in place.
    return TRUE;
}

HBRUSH CEmptyHintDlg::OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor)
{
    return toolpanel::TransparentCtlColor(dc, ctlColor, CDialog::OnCtlColor(dc, window, ctlColor));
}
