/*
 * Builds and paints the browser panel. The constructor sets the frame shape and loads the tab map.
 * CreatePanel makes the window from template 23000. OnInitDialog sizes the window from the
 * Ruvivoduvi settings, paints the skin and lays out the controls. LayoutControls then also sets
 * initial states and starts timer 1. SkinPaint lays down the built-in resource images and, when
 * SetConfig.ini names a skin, overlays that skin folder's files; on a switch it repaints and
 * refreshes a loaded page.
 */
#include "webpanel/WendlowDlg.h"

#include "net/helpers/SplitText.h"
#include "platform/base/DebugOutput.h"
#include "platform/files/FileApi.h"
#include "platform/files/ProfileApi.h"
#include "platform/framework/dialogs/DataExchange.h"
#include "platform/window/input/Input.h"
#include "skin/painter/ColorValue.h"
#include "webpanel/RuvivoduviData.h"
#include "webpanel/WendlowLibrary.h"

namespace {

// Set in LayoutControls with a 1 ms delay, so OnTimer runs only after initialisation has returned
// to the message loop.
constexpr UINT_PTR kFirstPageTimer = 1;
constexpr int kCaptionHeight = 67;
// Dialog template id, used by both the base constructor and CreatePanel.
constexpr UINT kTemplateId = 23000;
constexpr COLORREF kBuiltInLinkColour = 0x00FFE4;

CString SkinFolder(int index)
{
    CString folder;
    // The module folder already ends with a separator; for example skin 2 gives
    // <folder>traviktools\Skin\Skin2\.
    folder.Format("%straviktools\\Skin\\Skin%d\\", Wendlow().moduleFolder.GetString(), index);
    return folder;
}

int SkinIndex()
{
    // 0, also the value when the INI file or the key is missing, selects the built-in resource
    // skin.
    return static_cast<int>(GetPrivateProfileInt("SkinSet", "SkinIndex", 0, Wendlow().moduleFolder + "SetConfig.ini"));
}

int WidthOf(CWnd& window)
{
    RECT rect {};
    window.GetWindowRect(&rect);
    return rect.right - rect.left;
}

int HeightOf(CWnd& window)
{
    RECT rect {};
    window.GetWindowRect(&rect);
    return rect.bottom - rect.top;
}

void Place(CWnd& window, int x, int y)
{
    // Moves the window only; its size, z-order and activation stay as they are.
    window.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// Buttons route by control id, and WM_SEARCH_RESULT is the message that brings a search result to
// OnSearchResult. In the event map, 250, 251, 259 and 105 are the browser's BeforeNavigate2,
// NewWindow2, DocumentComplete and CommandStateChange events.
BEGIN_MESSAGE_MAP(CWendlowDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_WENDLOW_FORWARD, &CWendlowDlg::OnGoForward)
    ON_BN_CLICKED(IDC_WENDLOW_BACK, &CWendlowDlg::OnGoBack)
    ON_BN_CLICKED(IDC_WENDLOW_REFRESH, &CWendlowDlg::OnRefresh)
    ON_BN_CLICKED(IDC_WENDLOW_TOOLS_TAB, &CWendlowDlg::OnToolsTab)
    ON_BN_CLICKED(IDC_WENDLOW_WEBGAMES_TAB, &CWendlowDlg::OnWebGamesTab)
    ON_BN_CLICKED(IDC_WENDLOW_VIDEO_TAB, &CWendlowDlg::OnVideoTab)
    ON_BN_CLICKED(IDC_WENDLOW_AD_TAB, &CWendlowDlg::OnAdTab)
    ON_BN_CLICKED(IDC_WENDLOW_SEARCH_TOGGLE, &CWendlowDlg::OnSearchToggle)
    ON_BN_CLICKED(IDC_WENDLOW_FORUM, &CWendlowDlg::OnForum)
    ON_BN_CLICKED(IDC_WENDLOW_CLOSE, &CWendlowDlg::OnCloseButton)
    ON_BN_CLICKED(IDC_WENDLOW_SEARCH_GO, &CWendlowDlg::OnSearchGo)
    ON_BN_CLICKED(IDC_WENDLOW_AD_SPEAKER, &CWendlowDlg::OnAdSpeaker)
    ON_BN_CLICKED(IDC_WENDLOW_NO_POPUP, &CWendlowDlg::OnNoPopupCheck)
    ON_WM_CTLCOLOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_SEARCH_RESULT, &CWendlowDlg::OnSearchResult)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CWendlowDlg, CSkinDialog)
    ON_EVENT(CWendlowDlg, IDC_WENDLOW_BROWSER, 250, &CWendlowDlg::OnBeforeNavigate2)
    ON_EVENT(CWendlowDlg, IDC_WENDLOW_POPUP_BROWSER, 250, &CWendlowDlg::OnPopupBeforeNavigate2)
    ON_EVENT(CWendlowDlg, IDC_WENDLOW_BROWSER, 251, &CWendlowDlg::OnNewWindow2)
    ON_EVENT(CWendlowDlg, IDC_WENDLOW_BROWSER, 259, &CWendlowDlg::OnDocumentComplete)
    ON_EVENT(CWendlowDlg, IDC_WENDLOW_BROWSER, 105, &CWendlowDlg::OnCommandStateChange)
END_EVENTSINK_MAP()

CWendlowDlg::CWendlowDlg()
    : CSkinDialog(kTemplateId, nullptr)
{
    SetRoundCorners(7, 7, 5, 5);
    SetCaptionHeight(kCaptionHeight);
    // The tabs load before the window exists, because SkinPaint, called from OnInitDialog, already
    // reads them.
    m_tabs = LoadWebTabs(Wendlow().moduleFolder);
}

CWendlowDlg::~CWendlowDlg()
{
    // Each search worker is joined, so destroying the panel waits for every search still running.
    for (std::thread& search : m_searches)
        search.join();
}

BOOL CWendlowDlg::CreatePanel(CWnd* owner)
{
    m_pParentWnd = owner;
    // The owner is stored before Create, so it is already set while OnInitDialog runs.
    return Create(kTemplateId, owner);
}

void CWendlowDlg::DoDataExchange(CDataExchange* exchange)
{
    CSkinDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_WENDLOW_TOOLS_TAB, m_toolsTab);
    DDX_Control(exchange, IDC_WENDLOW_AD_SPEAKER, m_adSpeaker);
    DDX_Control(exchange, IDC_WENDLOW_SEARCH_GO, m_searchGo);
    DDX_Control(exchange, IDC_WENDLOW_SEARCH_BOX, m_searchBox);
    DDX_Control(exchange, IDC_WENDLOW_NO_POPUP, m_noPopup);
    DDX_Control(exchange, IDC_WENDLOW_AD_LINK, m_adLink);
    DDX_Control(exchange, IDC_WENDLOW_SEARCH_TOGGLE, m_searchToggle);
    DDX_Control(exchange, IDC_WENDLOW_FORUM, m_forum);
    DDX_Control(exchange, IDC_WENDLOW_REFRESH, m_refresh);
    DDX_Control(exchange, IDC_WENDLOW_BACK, m_back);
    DDX_Control(exchange, IDC_WENDLOW_FORWARD, m_forward);
    DDX_Control(exchange, IDC_WENDLOW_CLOSE, m_close);
    DDX_Control(exchange, IDC_WENDLOW_AD_TAB, m_adTab);
    DDX_Control(exchange, IDC_WENDLOW_VIDEO_TAB, m_videoTab);
    DDX_Control(exchange, IDC_WENDLOW_WEBGAMES_TAB, m_webGamesTab);
    DDX_Control(exchange, IDC_WENDLOW_BROWSER, m_browser);
    DDX_Control(exchange, IDC_WENDLOW_POPUP_BROWSER, m_popupBrowser);
    // The radio group starts at the tools tab; -1 is DDX_Radio's value for no button checked.
    DDX_Radio(exchange, IDC_WENDLOW_TOOLS_TAB, m_nSelectedTab);
}

CSkinButtonEx* CWendlowDlg::ImageButtons(int index)
{
    CSkinButtonEx* buttons[] = { &m_toolsTab, &m_adSpeaker, &m_searchGo, &m_searchToggle, &m_forum, &m_refresh, &m_back,
        &m_forward, &m_close, &m_adTab, &m_videoTab, &m_webGamesTab };
    // Index 12 and above gives null, which ends the loops that walk the image buttons; the search
    // box, the check box and the link are not in this list.
    return index < 12 ? buttons[index] : nullptr;
}

void CWendlowDlg::DrawOverlay(CDC* dc)
{
    for (int i = 0; CSkinButtonEx* button = ImageButtons(i); ++i) {
        // Buttons that have no window yet are skipped.
        if (button->GetSafeHwnd() != nullptr)
            button->SetParentBackground(dc);
    }
}

BOOL CWendlowDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    // The fourth tab stays hidden unless the tab file makes index 4 usable (see SkinPaint).
    m_adTab.ShowWindow(SW_HIDE);
    // The size comes from the library before painting and layout, because both read the panel's
    // size.
    SetWindowPos(nullptr, 0, 0, WendlowWidth(), WendlowHeight(), SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    // The panel is created hidden and waits for the host to show it.
    ShowWindow(SW_HIDE);
    // FALSE marks the first paint, which always lays down the built-in images.
    SkinPaint(FALSE);
    LayoutControls();
    return TRUE;
}

// Empty, so an IDOK command such as Enter in the search box does not end the dialog.
void CWendlowDlg::OnOK()
{
}

void CWendlowDlg::LayoutControls()
{
    RECT client {};
    GetClientRect(&client);
    const int W = client.right;
    const int H = client.bottom;
    // The browser fills the width less a 1-pixel border on each side and sits between the top and
    // bottom bands. Example: an 800x600 client area with top 70 and bottom 30 gives 798x497 at
    // (1,70).
    m_browser.MoveWindow(1, WendlowTopHeight(), W - 2, H - WendlowTopHeight() - WendlowBottomHeight() - 3);
    // The right-hand buttons stack inwards from the right edge: close, then forum, then the search
    // toggle with one more pixel of gap.
    Place(m_close, W - WidthOf(m_close) - 1, 1);
    Place(m_forum, W - WidthOf(m_close) - WidthOf(m_forum) - 1, 1);
    Place(m_searchToggle, W - WidthOf(m_close) - WidthOf(m_forum) - WidthOf(m_searchToggle) - 2, 1);
    Place(m_back, 10, 1);
    Place(m_forward, WidthOf(m_back) + 12, 1);
    Place(m_refresh, WidthOf(m_back) + WidthOf(m_forward) + 14, 1);
    // The tabs sit on y 42 from x 12 with 5-pixel gaps: each tab's x is 12 plus the widths before
    // it plus 5 for each earlier tab.
    Place(m_toolsTab, 12, 42);
    Place(m_webGamesTab, WidthOf(m_toolsTab) + 17, 42);
    Place(m_videoTab, WidthOf(m_toolsTab) + WidthOf(m_webGamesTab) + 22, 42);
    Place(m_adTab, WidthOf(m_toolsTab) + WidthOf(m_webGamesTab) + WidthOf(m_videoTab) + 27, 42);
    // The search controls anchor to the library width, not to the client width W.
    Place(m_searchGo, WendlowWidth() - WidthOf(m_searchGo) - 16, 33);
    Place(m_searchBox, WendlowWidth() - WidthOf(m_searchGo) - WidthOf(m_searchBox) - 16, 37);
    Place(m_noPopup, 10, H - HeightOf(m_noPopup) - 10);

    SetTimer(kFirstPageTimer, 1);
    m_adSpeaker.SetHoverCursor(LoadCursor(nullptr, IDC_HAND));
    m_adLink.SetHoverCursor(LoadCursor(nullptr, IDC_HAND));
    // Image buttons show only their images, so the captions from the template are cleared.
    for (int i = 0; CSkinButtonEx* button = ImageButtons(i); ++i)
        button->SetWindowText("");
    m_toolsTab.SetCheck(BST_CHECKED);
    m_back.EnableWindow(FALSE);
    m_forward.EnableWindow(FALSE);
    ShowSearchBox(FALSE);
    LoadAdLine();
    // The default 0 leaves the no-popup box clear when SetConfig.ini has no entry.
    m_noPopup.SetCheck(static_cast<int>(GetPrivateProfileInt("RoutineSet", "NoPopupWendlow", 0, Wendlow().moduleFolder + "SetConfig.ini")));
    CString tips;
    // String resource 1 holds three tooltips separated by "|". Any other count of parts leaves the
    // buttons without tooltips.
    tips.LoadString(1);
    std::vector<CString> parts;
    SplitString(tips, parts, "|");
    if (parts.size() == 3) {
        m_back.SetToolTipText(parts[0]);
        m_forward.SetToolTipText(parts[1]);
        m_refresh.SetToolTipText(parts[2]);
    }
}

void CWendlowDlg::LoadAdLine()
{
    const CString file = Wendlow().moduleFolder + "traviktools\\TravikAd\\MainAd.ini";
    char text[260] = {};
    char url[260] = {};
    // Both entries default to empty, and either one being empty hides the link.
    GetPrivateProfileString("RightWinAd", "AdText", "", text, sizeof(text), file);
    GetPrivateProfileString("RightWinAd", "AdURL", "", url, sizeof(url), file);
    m_adUrl = url;
    RECT client {};
    GetClientRect(&client);
    if (text[0] != '\0' && url[0] != '\0') {
        // The width assumes 6 pixels per byte of text. For example, 20 bytes make a 120-pixel link
        // placed 10 pixels in from the right edge and 24 up from the bottom.
        const int width = 6 * static_cast<int>(std::char_traits<char>::length(text));
        m_adLink.SetWindowPos(nullptr, client.right - width - 10, client.bottom - 24, width, 16, SWP_NOZORDER | SWP_NOACTIVATE);
        // The speaker is placed 5 pixels left of the link and 10 pixels above the bottom edge.
        Place(m_adSpeaker, client.right - WidthOf(m_adSpeaker) - width - 15, client.bottom - HeightOf(m_adSpeaker) - 10);
        m_adLink.SetWindowText(text);
        m_adLink.SetUrl(m_adUrl);
    } else {
        m_adLink.ShowWindow(SW_HIDE);
    }
    // The speaker starts hidden whether or not there is an advertisement.
    m_adSpeaker.ShowWindow(SW_HIDE);
}

void CWendlowDlg::ShowSearchBox(BOOL show)
{
    // This x is 4 pixels left of where LayoutControls puts the search box, and the box's
    // background image goes there.
    const int x = WendlowWidth() - WidthOf(m_searchBox) - WidthOf(m_searchGo) - 20;
    m_searchBox.ShowWindow(show ? SW_SHOW : SW_HIDE);
    m_searchGo.ShowWindow(show ? SW_SHOW : SW_HIDE);
    AddImage(show ? 23024 : 0, "PNG", x, 33, 0);
    const RECT area { x, 33, x + 125, 55 };
    // Only the 125x22 area under that image is repainted.
    InvalidateRect(&area, TRUE);
}

void CWendlowDlg::SkinPaint(BOOL switching)
{
    RemoveMarkedImages();
    const int skin = SkinIndex();
    const int height = WendlowHeight();
    // The resource skin is laid down at the first paint whatever the skin. On a switch it is laid
    // down only when going back to skin 0; any other skin lays its folder's files over what is
    // there.
    if (!switching || skin == 0) {
        AddPieceFromResource(23002, "PNG", 1, TRUE, RECT { 0, 0, 0, 0 }, 1);
        AddImageRect(23003, "PNG", RECT { 1, 1, 0, 0 }, FALSE, FALSE, 0, 0);
        // The bottom band begins one pixel above the band height, measured from the panel's full
        // height.
        AddImageRect(23023, "PNG", RECT { 1, height - WendlowBottomHeight() - 1, -1, -1 }, FALSE, FALSE, 0, 0);
        for (const POINT corner : { POINT { 1, 1 }, POINT { 1, -2 }, POINT { -2, 1 }, POINT { -2, -2 } })
            AddImage(23031, "PNG", corner.x, corner.y, 0);
        AddImageSection(23031, "PNG", 1, 0, RECT { 1, 1, 2, 2 }, 0);
        m_close.SetImagesFromResources(23007, 23006, 23005, 23004, "PNG", TRUE, FALSE);
        m_forum.SetImageFromResource(23026, "PNG", 4, TRUE, FALSE, FALSE, 0, -1);
        m_searchToggle.SetImageFromResource(23018, "PNG", 4, TRUE, FALSE, FALSE, 0, -1);
        m_back.SetImagesFromResources(23011, 23013, 23012, 23010, "PNG", TRUE, FALSE);
        m_forward.SetImagesFromResources(23015, 23013, 23012, 23014, "PNG", TRUE, FALSE);
        m_refresh.SetImagesFromResources(23009, 23013, 23012, 23016, "PNG", TRUE, FALSE);
        m_searchGo.SetImageFromResource(23025, "PNG", 4, TRUE, FALSE, FALSE, 0, -1);
        m_adSpeaker.SetNormalImageFromResource(23017, "PNG", TRUE, FALSE);
        CSkinButtonEx* tabs[] = { &m_toolsTab, &m_webGamesTab, &m_videoTab };
        const UINT builtIn[] = { 23022, 23028, 23030 };
        for (CSkinButtonEx* tab : tabs) {
            tab->SetHoverImageFromResource(23021, "PNG");
            tab->SetPressedImageFromResource(23020, "PNG");
            tab->SetDisabledImageFromResource(23019, "PNG");
        }
        m_adTab.SetHoverImageFromResource(23021, "PNG");
        m_adTab.SetPressedImageFromResource(23020, "PNG");
        // Without a tab file, the three tabs get built-in faces; with one, only the indexes listed
        // in the file change.
        if (m_tabs.empty()) {
            for (int i = 0; i < 3; ++i)
                tabs[i]->SetNormalImageFromResource(builtIn[i], "PNG", TRUE, FALSE);
        }
        for (const auto& [index, tab] : m_tabs) {
            // A tab is usable when it is enabled and its image file exists. Indexes 1 to 3 map to
            // tools, web games and video in that order, 4 maps to the fourth tab, and other
            // indexes are ignored.
            const bool usable = tab.IsEnable != 0 && PathFileExists(tab.imagePath);
            if (index >= 1 && index <= 3) {
                if (usable) {
                    tabs[index - 1]->SetNormalImageFromFile(tab.imagePath, TRUE, FALSE);
                    m_tabEnabled[index - 1] = 1;
                } else {
                    // An unusable tab is hidden and its m_tabEnabled entry stays 0.
                    tabs[index - 1]->ShowWindow(SW_HIDE);
                }
            } else if (index == 4 && usable) {
                // The fourth tab appears only for a usable index 4; otherwise it stays hidden as
                // OnInitDialog left it.
                m_adTab.ShowWindow(SW_SHOW);
                m_adTab.SetNormalImageFromFile(tab.imagePath, TRUE, FALSE);
                m_tabEnabled[3] = 1;
            }
        }
        m_adLink.SetColors(kBuiltInLinkColour, kBuiltInLinkColour, kBuiltInLinkColour);
        DebugPrintf("SetFrameImage: %d, %d\n", WendlowWidth(), height);
    }
    if (skin != 0) {
        const CString folder = SkinFolder(skin);
        AddPieceFromFile(folder + "General\\FrameBk.png", 1, TRUE, RECT { 0, 0, 0, 0 }, 1);
        AddImageFromFile(folder + "Wendlow\\bk.png", RECT { 1, 1, 0, 0 }, FALSE, FALSE, 0, 0);
        AddImageFromFile(folder + "Wendlow\\BottomBk.png", RECT { 1, height - WendlowBottomHeight() - 1, -1, -1 }, FALSE, FALSE, 0, 0);
        const CString buttons = folder + "Wendlow\\Button\\";
        // A custom skin sets only the normal face of close; the other states keep what the
        // built-in pass set.
        m_close.SetNormalImageFromFile(folder + "General\\Close_Normal.png", TRUE, FALSE);
        m_forum.SetImageFromFile(buttons + "BtnFroum.png", 4, TRUE, FALSE, FALSE, 0, -1);
        m_searchToggle.SetImageFromFile(buttons + "BtnSearch.png", 4, TRUE, FALSE, FALSE, 0, -1);
        struct Face {
            CSkinButtonEx& button;
            const char* normal;
            const char* disabled;
        };
        const Face faces[] = { { m_back, "BtnBackNormal.png", "BtnBackDisable.png" },
            { m_forward, "BtnForwardNormal.png", "BtnForwardDisable.png" },
            { m_refresh, "BtnRefreshNormal.png", "BtnRefreshDisable.png" } };
        for (const Face& face : faces) {
            face.button.SetNormalImageFromFile(buttons + face.normal, TRUE, FALSE);
            face.button.SetHoverImageFromFile(buttons + "BtnComHover.png");
            face.button.SetPressedImageFromFile(buttons + "BtnComDown.png");
            face.button.SetDisabledImageFromFile(buttons + face.disabled);
        }
        m_searchGo.SetImageFromFile(buttons + "BtnSearchGo.png", 4, TRUE, FALSE, FALSE, 0, -1);
        m_adSpeaker.SetNormalImageFromFile(buttons + "BtnAdSpeaker.png", TRUE, FALSE);
        // The tabs take shared hover and pressed faces from the skin, and their normal faces stay
        // as set from the tab file or the resources.
        for (CSkinButtonEx* tab : { &m_toolsTab, &m_webGamesTab, &m_videoTab, &m_adTab }) {
            tab->SetHoverImageFromFile(buttons + "BtnComTabHover.png");
            tab->SetPressedImageFromFile(buttons + "BtnComTabDown.png");
        }
        // A fixed default colour is used when Color.ini lacks the entry.
        const COLORREF colour = ReadColorValue(folder + "Color.ini", "Wendlow", "ADLinkColor", RGB(7, 65, 115));
        m_adLink.SetColors(colour, colour, colour);
    }
    // A switch repaints the whole panel, and the page is reloaded only once a document has
    // completed loading.
    if (switching) {
        Invalidate(TRUE);
        if (m_bDocumentCompleted)
            m_browser.Refresh();
    }
}
