/*
 * Implements the web page child. The constructor takes the start address from the Sallowby file,
 * falling back to the default page. `OnInitDialog` silences the browser. `OnSize` refits the
 * browser, then reapplies the rounded corners and repaints.
 */
#include "newswindow/WebDLg.h"

#include "net/helpers/AppFolder.h"
#include "newswindow/InfoSettings.h"
#include "newswindow/PageAddress.h"

BEGIN_MESSAGE_MAP(CWebDLg, CSkinHtmlDlg)
ON_WM_SIZE()
END_MESSAGE_MAP()

CWebDLg::CWebDLg()
    : CSkinHtmlDlg(IDD, nullptr, CurrentInfoSettings().defaultPageUrl)
{
    const InfoSettings& settings = CurrentInfoSettings();
    m_strCurrentUrl = ReadPageUrl(GetAppFolder() + kSallowbyFileName, settings.pageAddressKey, settings.defaultPageUrl);
    m_dwHostFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_THEME;
}

BOOL CWebDLg::OnInitDialog()
{
    CSkinHtmlDlg::OnInitDialog();
    if (m_pBrowserApp)
        m_pBrowserApp->put_Silent(VARIANT_TRUE);
    return TRUE;
}

void CWebDLg::OnSize(UINT, int width, int height)
{
    Default();
    if (!m_bAttachedControl && m_wndBrowser.GetSafeHwnd() != nullptr)
        m_wndBrowser.MoveWindow(-1, -1, width - 1, height - 1, TRUE);
    ApplyRoundCorners(m_hWnd);
    Invalidate(TRUE);
}
